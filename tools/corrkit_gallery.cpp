// Renders the correction kit and a calculation plot's editing handles to PNG for checking by eye:
//   corrkit_gallery [out.png] [scale]
#include "controls/ControlStyle.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCScrollV.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/plots/UCVerticalPic.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <cstdio>

using ControlStyle::px;

namespace {

// A black picture with the plot's 0 dB and +-15 dB lines, to lay the handles over.
class Picture : public QWidget
{
  public:
    using QWidget::QWidget;

  protected:
    // Paints the widget black with 11 grey lines each way, dividing it into 12 by 12 cells.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(QColor(0x40, 0x40, 0x40));
        for (int k = 1; k < 12; ++k) {
            // Multiplying before dividing keeps the spacing even: a height of 300 puts the lines
            // at 25, 50, … 275.
            p.drawLine(0, height() * k / 12, width(), height() * k / 12);
            p.drawLine(width() * k / 12, 0, width() * k / 12, height());
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // The first argument is the picture file. The default is /tmp/corrkit.png.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/corrkit.png");
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    ControlStyle::setScreenScale(scale);
    // S scales the page's own positions and sizes and truncates the result. At scale 1.5, S(1500)
    // is 2250 and S(5) is 7. Control sizes use px instead.
    const auto S = [scale](int v) { return int(v * scale); };

    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(0x141414));
    page.setPalette(pal);
    page.resize(S(1500), S(1300));

    // Column 1: grids.
    GalleryTitle(&page, "Target PEQ (row 1 selected)", S(10), S(5));
    auto* peq = new GridTab(&page);
    peq->InitGrid(9, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "EQ Frequency [Hz]",
                  "EQ Gain [dB]", "EQ Q", true);
    peq->AddRow(0, "1000", "-3.5", "2", true, true, false);
    peq->AddRow(1, "120", "4", "0.7", true, true, false);
    // The third row has empty fields.
    peq->AddRow(2, "", "", "", true, false, false);
    // Rows count from 0, so selection 1 is the second row ("120").
    peq->setSelection(1);
    peq->move(S(10), S(25));

    GalleryTitle(&page, "Slope segments (7 rows, scrolled)", S(10), S(270));
    auto* seg = new GridTab(&page);
    seg->InitGrid(39, "START", "STOP", "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255,
                  "Start Frequency [Hz]", "Stop Frequency [Hz]", "Slope [dB/Oct]", true);
    // Starts are 20 << i and stops are 40 << i: row 6 runs from 1280 to 2560. Odd rows get "-3"
    // and even rows "1.5".
    for (int i = 0; i < 7; ++i)
        seg->AddRow(i, QString::number(20 << i), QString::number(40 << i), i % 2 ? "-3" : "1.5", true, true,
                    false);
    seg->move(S(10), S(290));

    GalleryTitle(&page, "Smoothing / correction / IIR (read-only)", S(260), S(5));
    auto* smooth = new GridTab(&page);
    smooth->InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 0,
                     "Start Frequency [Hz]", "Stop Frequency [Hz]", "Smoothing [Oct]", true);
    smooth->AddRow(0, "20", "20000", "1/3", true, true, false);
    smooth->move(S(260), S(25));
    auto* corr = new GridTab(&page);
    corr->InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "Frequency [Hz]",
                   "Band width [Oct]", "Correction [%]", true);
    // No rows are added to the correction grid. Only its auto button is turned on.
    corr->BtnAutoCorr(true);
    corr->move(S(260), S(110));
    auto* iir = new GridTab(&page);
    iir->InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0,
                  "Filter Frequency [Hz]", "Filter Gain [dB]", "Filter Q", false);
    iir->AddAllRowUsed(0, "63", "-6.2", "4.3", true, true, false);
    iir->AddAllRowUsed(1, "250", "-3", "2.1", true, true, false);
    // The IIR grid is refreshed once, after both rows are added.
    iir->refreshGrid();
    iir->move(S(260), S(195));

    GalleryTitle(&page, "Session files (row 1 ticked)", S(260), S(300));
    auto* files = new GridTabFile(&page);
    files->InitGrid(0, true);
    // The file grid is emptied after InitGrid. Six rows, Room1_AEQ.aeq to Room6_AEQ.aeq, are
    // added, and FinishAdd follows the last one.
    files->RemoveAllRow();
    for (int i = 0; i < 6; ++i)
        files->AddAllRowUsed(i, QStringLiteral("Room%1_AEQ.aeq").arg(i + 1), false, true, false);
    files->FinishAdd();
    files->setSelection(1);
    files->move(S(260), S(320));

    // Column 3: small controls.
    GalleryTitle(&page, "Bar", S(510), S(5));
    auto* bar = new UCvScroll(&page);
    bar->InitUCvScroll(10, 0, 3, true, 200);
    // The bar's width follows the control scale (px) and its height the page scale (S).
    bar->resize(px(165), S(200));
    bar->setUcmValue(3);
    bar->move(S(520), S(25));

    GalleryTitle(&page, "Tabs", S(570), S(5));
    const char* tabs[] = {"DEVICE", "IR WIN", "SMOOTH"};
    for (int i = 0; i < 3; ++i) {
        auto* t = new UCVerticalPic(&page);
        // The tabs sit px(240) apart. Only the third (i == 2) is passed true.
        t->move(S(570) + i * px(240), S(25));
        t->InitPic(tabs[i], i == 2);
    }

    GalleryTitle(&page, "Combo labels", S(510), S(240));
    auto* session = new UCComboLabel(&page);
    session->Initialize("Session", 10, "", 0x181818, 0xC0C0C0, true, 315, 2220);
    session->move(S(510), S(260));
    auto* channel = new UCComboLabel(&page);
    channel->Initialize("IN.A", 10, "", 0x202020, 0xC0C0C0, false, 315, 1920);
    channel->move(S(510), S(290));

    GalleryTitle(&page, "Traces (TIME)", S(510), S(330));
    // hand is static so the two selectors, which get its address, can use it for the rest of the
    // run.
    static TraceHandOver hand;
    const char* names[] = {"IR", "IR-C", "IR-C Win", "AEQ", "IR-CS"};
    const quint32 colours[] = {0xFF8080, 0x00FFFF, 0x0080FF, 0x1CA0FA, 0x80FF80};
    for (int i = 0; i < 5; ++i)
        hand.List.push_back(TraceEntry{i, i != 3, names[i], std::to_string(colours[i])});
    // Order lists indices 0 to 4 once each. Trace 2 is the selected one.
    hand.Order = {3, 2, 0, 4, 1};
    hand.SelectedTrace = 2;
    auto* sel = new UCSelTrace(TraceSel::Family::Calc, &hand, &page);
    sel->InizializeTraceSelector(0, 0);
    sel->move(S(510), S(350));
    auto* sel2 = new UCSelTrace(TraceSel::Family::Calc, &hand, &page);
    sel2->InizializeTraceSelector(0, 0);
    // The second selector shares hand with the first. Only this one is toggled, so the picture
    // shows both the plain and the expanded look.
    sel2->ToggleExpanded();
    sel2->move(S(510), S(460));

    GalleryTitle(&page, "Markers", S(690), S(330));
    auto* line = new UCverticalLine(&page);
    line->resize(px(240), S(120));
    line->move(S(690), S(350));
    auto* c0 = new UCCursor(&page);
    c0->move(S(720), S(380));
    auto* c1 = new UCCursor(&page);
    // The second cursor is given fill colour 1 and sits 20 pixels right of the first.
    c1->FillColor(1);
    c1->move(S(740), S(380));

    // Handles over a magnitude picture. They map through the axes of a calculation plot of the
    // picture's size, which lies outside the page.
    const auto& d = CorrPlot::Describe(CorrPlot::Family::Calculation);
    // Builds a calculation plot on the given context. It uses a layout folder that does not exist,
    // the same magnitude range for every entry, plot index 0, the family's highest curve numbers
    // and a magnitude picture.
    const auto makePlot = [&d, &page](CorrPlot::PlotFamilyContext& context) {
        context.LayoutFolder = "/nonexistent";
        for (auto& r : context.Ranges.Magn)
            r = {10, 22000, -30, 30, -30, 30, 0};
        auto* plot = new CorrPlot::UCPlot(context, &page);
        plot->setUcPlotIdx(0);
        plot->InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                        d.HighestCurve[4]);
        plot->InitPlot(0, CorrPlot::Magnitude, false);
        return plot;
    };
    GalleryTitle(&page, "Editing handles on a MAGNITUDE picture", S(10), S(520));
    auto* pic = new Picture(&page);
    pic->setGeometry(S(10), S(540), S(820), S(300));
    // The contexts and tables below are static, so they stay alive after this point along with the
    // plots and frames built on them.
    static CorrPlot::PlotFamilyContext axesContext{CorrPlot::Family::Calculation};
    CorrPlot::UCPlot* axes = makePlot(axesContext);
    // At x = -S(4000) the axes plot lies off the page. It starts 200 wider and 100 taller (in S
    // units) than the picture.
    axes->setGeometry(-S(4000), 0, pic->width() + S(200), pic->height() + S(100));
    axes->InitPlot(0, CorrPlot::Magnitude, false); // lays the picture out at the new size
    // Resizing by the difference makes the plot's inner picture exactly pic's size. An axes plot
    // of 1020 × 400 with a 900 × 350 picture and pic at 820 × 300 becomes 940 × 350. It relies on
    // the layout done by the InitPlot call above.
    axes->resize(axes->size() + pic->size() - axes->picture()->size());
    // Once its size is final, the plot is set up again, this time passed true.
    axes->InitPlot(0, CorrPlot::Magnitude, true);
    static HandleContext ctx;
    static GridRowTables gridRows;
    static CorrectionShow show;
    static aeq::AeqSettings settings;
    // Every pointer in ctx is filled in before the frame that takes &ctx is built.
    ctx.rows = &gridRows;
    gridRows.TargetPeqRows.Rows[0] = GridRow{100.0, 6.0, 1.0, true, true, true};
    gridRows.TargetPeqRows.Rows[1] = GridRow{2000.0, -4.0, 1.0, true, true, false};
    gridRows.PostPeqRows.Rows[0] = GridRow{8000.0, 3.0, 1.0, true, true, true};
    gridRows.TargetSegRows.Rows[0] = GridRow{200.0, 2000.0, -3.0, true, true, true};
    gridRows.SmoothMagnRows.Rows[0] = GridRow{300.0, 5000.0, 3.0 /* 1/3 */, true, true, true};
    // Changed is cleared for the smoothing rows, which are set up with 3.0 for one-third octave.
    gridRows.SmoothMagnRows.Changed = 0;
    gridRows.CorrMagnRows.Rows[0] = GridRow{500.0, 2.0 /* 1/3 */, 70.0, true, true, true};
    gridRows.CorrMagnRows.Rows[1] = GridRow{3000.0, 2.0 /* 1/3 */, 40.0, true, true, false};
    show.Magn = true;
    ctx.show = &show;
    settings.CorrMagn.AutoRange = false;
    settings.CorrMagn.LowFreq = 40;
    settings.CorrMagn.HighFreq = 12000;
    ctx.settings = &settings;
    // The frame is a child of pic and maps positions through the off-page axes plot. It is then
    // sized to cover pic.
    auto* frame = new CalcEditFrame(&ctx, *axes, pic);
    frame->resize(pic->size());
    axes->setUcShowCursor(true);
    axes->setUcShowCursorPost(true);
    axes->setUcShowCursorSmooth(true);
    frame->SetFocusSmoothMagn(0);
    frame->SetCursorSeg(0);
    frame->SetFocusCorrMagn();
    frame->ShowCorrCursors(0);
    // The handles are refreshed last, after every focus and cursor choice above.
    frame->RefreshHandles();

    // The same handles attached to a calculation plot.
    GalleryTitle(&page, "Handles on a calculation plot (MAGNITUDE)", S(10), S(860));
    static CorrPlot::PlotFamilyContext pctx{CorrPlot::Family::Calculation};
    CorrPlot::UCPlot* plot = makePlot(pctx);
    // The trace selector is attached before the handles.
    CorrPlot::AttachTraceSelector(*plot);
    // This frame shares ctx, and so the same rows and settings, with the frame over the picture.
    CalcEditFrame* plotHandles = HandleAttach::Attach(*plot, ctx);
    plot->setGeometry(S(10), S(880), S(1084), S(341));
    plot->setUcShowCursor(true);
    plot->setUcShowCursorPost(true);
    plot->setUcShowCursorSmooth(true);
    plot->setUcPlotEnabled(true);
    // What the wizard does when its rows are selected.
    plotHandles->SetFocusSmoothMagn(0);
    plotHandles->SetCursorSeg(0);

    // The page is shown and given its events so that everything is laid out and painted before the
    // one grab.
    page.show();
    QApplication::processEvents();
    const QPixmap shot = page.grab();
    // If the picture cannot be saved, the program reports it and exits with 1.
    if (!shot.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
