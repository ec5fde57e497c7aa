// The correction wizard's frame: its panels, tabs and their first states, the window's geometry in
// layout units, the INFO page (texts, note, geometry choice) and the question after another user
// changed the channel.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelIrWindow.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelPresets.h"
#include "correction/design/PanelTarget.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/frame/GeometryPictures.h"
#include "correction/kit/ProcessingImage.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/UCVerticalPic.h"
#include "correction/session/ModAEQProject.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ControlStyle::px;
constexpr int D = 3;

class WizardFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetProgramState();
        deviceTable()[D].Used = true;
        deviceTable()[D].ModelType = 12;
    }
    std::unique_ptr<FrmWizTonvera> Open(int channel = 0)
    {
        auto w = std::make_unique<FrmWizTonvera>(D, channel, AeqChannel::Resources{}, source_);
        w->show();
        return w;
    }
    // The window's outer size in layout units, its frame included.
    static void ResizeUnits(FrmWizTonvera& w, double width, double height)
    {
        const QSize frame = w.frameGeometry().size() - w.size();
        w.resize(px(width) - frame.width(), px(height) - frame.height());
        QApplication::processEvents();
    }
    static QRect Rect(const WizardLayout::Box& b)
    {
        return ControlStyle::rect(b.Left, b.Top, b.Width, b.Height);
    }
    ScriptedDialogs dialogs_;
    TempHome home_{"wizard_frame"};
    DefaultStateSource source_;
};

TEST_F(WizardFrameTest, EachPageHasItsPanelsTabsAndFirstStates)
{
    auto w = Open();
    struct Page
    {
        int page;
        std::vector<QString> titles, tabs;
        bool open;
    };
    const std::vector<Page> pages{
        {FrmWizTonvera::PageAeq,
         {"DEVICE INFO", "IR WINDOW", "SMOOTHING", "TARGET", "AEQ", "POST EQ"},
         {"DEVICE", "IR WIN", "SMOOTH", "TARGET", "AEQ", "POST EQ"},
         false},
        {FrmWizTonvera::PageIr,
         {"ASIO CARD SETTINGS", "MEASURE", "IMPORT/EXPORT"},
         {"ASIO CARD", "MEASURE", "IMPORT IR"},
         true},
        {FrmWizTonvera::PageListen, {"ASIO CARD SETTINGS", "LISTEN"}, {"ASIO CARD", "LISTEN"}, true},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        w->ShowWizardPage(p.page);
        WizardPanelColumn* column = w->panelColumn(p.page);
        const std::vector<WizardPanel*> panels = column->panels();
        ASSERT_EQ(panels.size(), p.titles.size());
        for (std::size_t i = 0; i < panels.size(); ++i) {
            EXPECT_EQ(panels[i]->title(), p.titles[i]);
            ASSERT_NE(column->tab(static_cast<int>(i)), nullptr);
            EXPECT_EQ(column->tab(static_cast<int>(i))->caption(), p.tabs[i]);
            EXPECT_EQ(panels[i]->isOpen(), p.open) << p.titles[i].toStdString();
        }
        // No tab of a page starts marked.
        for (std::size_t i = 0; i < panels.size(); ++i)
            EXPECT_FALSE(column->tab(static_cast<int>(i))->selected());
    }
    // Fixed open heights of the panels that do not size themselves.
    for (const auto& [title, height] : std::vector<std::pair<const char*, double>>{
             {"DEVICE INFO", 2040}, {"IR WINDOW", 2640}, {"MEASURE", 1080}, {"IMPORT/EXPORT", 1170}}) {
        WizardPanel* p = w->panel(QString::fromLatin1(title));
        ASSERT_NE(p, nullptr) << title;
        p->setOpen(true);
        EXPECT_DOUBLE_EQ(p->heightUnits(), height) << title;
    }
    // The IR window is designed on the AEQ page; import and export have their own panel.
    EXPECT_TRUE(w->panel("IR WINDOW")->isAncestorOf(qobject_cast<QWidget*>(w->irWindowPanel()->parent())));
    EXPECT_EQ(w->panel("IR WINDOW")->parentWidget(), w->panel("DEVICE INFO")->parentWidget());
    EXPECT_TRUE(w->panel("IMPORT/EXPORT")->isAncestorOf(w->measurePanel()->ImageBtnIr[0]));
    EXPECT_TRUE(w->panel("IMPORT/EXPORT")->isAncestorOf(w->measurePanel()->LabelImportExportIR));
    EXPECT_TRUE(w->panel("MEASURE")->isAncestorOf(w->measurePanel()->UCBtnAsio[0]));
    ASSERT_TRUE(WaitDrawn(*w));
}

TEST_F(WizardFrameTest, AsioCardPanelsAreNamedOnceAndPlacedAsDesigned)
{
    auto w = Open();
    for (int page : {FrmWizTonvera::PageIr, FrmWizTonvera::PageListen}) {
        SCOPED_TRACE(page);
        w->ShowWizardPage(page);
        AsioCardPanel* asio = w->asioPanel(page);
        auto* panel = qobject_cast<WizardPanel*>(asio->parentWidget()->parentWidget());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->title(), "ASIO CARD SETTINGS");
        EXPECT_DOUBLE_EQ(panel->heightUnits(), 3030);
        // The title bar names the panel; nothing inside repeats it.
        int titles = 0;
        for (const QLabel* l : panel->findChildren<QLabel*>())
            titles += l->isVisible() && l->text().contains("ASIO CARD SETTINGS") ? 1 : 0;
        EXPECT_EQ(titles, 1);
        // Places inside the panel, its title bar included, in layout units.
        const auto at = [panel](const QWidget* c) { return QRect(c->mapTo(panel, QPoint(0, 0)), c->size()); };
        EXPECT_EQ(at(asio->UCComboAsio[0]), Rect({210, 810, 3285, 345}));
        EXPECT_EQ(at(asio->UCComboAsio[1]), Rect({240, 1590, 3285, 345}));
        EXPECT_EQ(at(asio->UCComboAsio[2]), Rect({240, 2400, 3285, 345}));
        EXPECT_EQ(at(asio->UCBtnCtrlPnl), Rect({2580, 450, 945, 285}));
        for (const QWidget* c : {static_cast<const QWidget*>(asio->UCComboAsio[2]),
                                 static_cast<const QWidget*>(asio->UCBtnCtrlPnl)})
            EXPECT_TRUE(asio->rect().contains(QRect(c->pos(), c->size()))) << "clipped";
        for (const auto& [caption, top] : std::vector<std::pair<QString, double>>{
                 {"ASIO CARD", 510}, {"MIC INPUT", 1290}, {"LINE OUTPUT", 2100}}) {
            const QLabel* found = nullptr;
            for (const QLabel* l : asio->findChildren<QLabel*>())
                if (l->text() == caption)
                    found = l;
            ASSERT_NE(found, nullptr) << caption.toStdString();
            EXPECT_EQ(at(found).topLeft(), Rect({240, top, 0, 0}).topLeft()) << caption.toStdString();
        }
    }
    ASSERT_TRUE(WaitDrawn(*w));
}

// On a 1920 x 1080 screen the wizard opens within the screen at both scales; where the designed size
// does not fit, the plots give way (never below their own floor) and stay inside the window.
TEST_F(WizardFrameTest, OpensWithinTheScreenAndThePlotsGiveWay)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1920 || area.height() < 1080)
        GTEST_SKIP() << "needs a 1920 x 1080 screen: ctest runs it as WizardOnAFullHdScreen";
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        ControlStyle::setScreenScale(scale);
        auto w = Open();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        for (int page : {FrmWizTonvera::PageIr, FrmWizTonvera::PageAeq, FrmWizTonvera::PageListen}) {
            SCOPED_TRACE(page);
            w->ShowWizardPage(page);
            QApplication::processEvents();
            for (int i = 0; i < 3; ++i) {
                for (CorrPlot::UCPlot* plot : {w->measurePlot(i), w->calcPlot(i), w->listenPlot(i)}) {
                    if (!plot->isVisible())
                        continue;
                    EXPECT_TRUE(w->rect().contains(plot->geometry())) << i;
                    EXPECT_GE(plot->width(), ControlStyle::px(WizardLayout::MinPlotWidth) - 1) << i;
                    EXPECT_GE(plot->height(), ControlStyle::px(WizardLayout::MinPlotHeight) - 1) << i;
                }
            }
        }
        w->close();
    }
    ControlStyle::setScreenScale(1.0);
}

TEST(WizardLayoutTest, ToolBarColumnPlotsAndNoteByNumbers)
{
    using namespace WizardLayout;
    // The plots beside a page frame 4000 wide on a window of 19200 x 12000.
    const Box area = PlotArea(19200, 12000, 0, 4000);
    EXPECT_DOUBLE_EQ(area.Left, 4060);
    EXPECT_DOUBLE_EQ(area.Top, 810);
    EXPECT_DOUBLE_EQ(area.Width, 14900);
    EXPECT_DOUBLE_EQ(area.Height, 10590);
    const auto two = PlotStack(area, 2), three = PlotStack(area, 3);
    EXPECT_DOUBLE_EQ(two[0].Height, 5265);
    EXPECT_DOUBLE_EQ(two[1].Top, 6135);
    EXPECT_DOUBLE_EQ(three[0].Height, 3490);
    EXPECT_DOUBLE_EQ(three[1].Top, 4360);
    EXPECT_DOUBLE_EQ(three[2].Top, 7910);
    // A smaller window: the plots give way down to their own floor (12330 x 2310), no further.
    const Box small = PlotArea(10000 + 4060, 810 + 9000, 0, 4000);
    EXPECT_DOUBLE_EQ(small.Width, 12330);
    EXPECT_DOUBLE_EQ(small.Height, 8400);
    EXPECT_DOUBLE_EQ(PlotStack(small, 2)[0].Height, 4170);
    EXPECT_DOUBLE_EQ(PlotStack(small, 3)[0].Height, 2760);
    const Box tiny = PlotArea(5000 + 4060, 810 + 5000, 0, 4000);
    EXPECT_DOUBLE_EQ(tiny.Width, 12330);
    EXPECT_DOUBLE_EQ(PlotStack(tiny, 3)[0].Height, 2310);

    // The panel column: F + 150 without the bar, F + 505 with it.
    EXPECT_DOUBLE_EQ(PanelPageWidth(3765, false), 3915);
    EXPECT_DOUBLE_EQ(PanelPageWidth(3765, true), 4270);
    const PanelColumnBoxes c = PanelColumn(3765, 195, true, 10590);
    EXPECT_DOUBLE_EQ(c.Fixed.Left, 255);
    EXPECT_DOUBLE_EQ(c.Fixed.Top, 30);
    EXPECT_DOUBLE_EQ(c.Fixed.Height, 10515);
    EXPECT_DOUBLE_EQ(c.Bar.Left, 255 + 3765 + 30);
    EXPECT_DOUBLE_EQ(c.Bar.Height, 10530);
    EXPECT_DOUBLE_EQ(c.Outline.Width, 165 + 3765 + 100);
    EXPECT_DOUBLE_EQ(PanelColumn(3765, 195, false, 10590).Fixed.Left, 120);

    // The tool bar's right-hand group from the right edge, one frame thickness inside.
    const ToolbarLefts t = ToolbarRightGroup(27825, 60, ToolbarWidths{});
    EXPECT_DOUBLE_EQ(t.Processing, 27825 - 480 - 240 - 60);
    EXPECT_DOUBLE_EQ(t.View[2], t.Processing - 495 - 260);
    EXPECT_DOUBLE_EQ(t.View[1], t.View[2] - 495 - 45);
    EXPECT_DOUBLE_EQ(t.View[0], t.View[1] - 495 - 45);
    EXPECT_DOUBLE_EQ(t.Store, t.View[0] - 495 - 180);
    EXPECT_DOUBLE_EQ(t.Session, t.Store - 4245 - 60);

    // The INFO note 600 above the page's bottom; in speaker mode never above 9800 minus itself.
    EXPECT_DOUBLE_EQ(InfoPageHeight(810 + 9000), 9390);
    EXPECT_DOUBLE_EQ(InfoNoteTop(9390, 300, 0), 8490);
    EXPECT_DOUBLE_EQ(InfoNoteTop(10000, 300, 1), 9500);
    EXPECT_DOUBLE_EQ(InfoNoteTop(11000, 300, 1), 10100);
    EXPECT_DOUBLE_EQ(InfoNoteTop(10000, 300, 0), 9100);
}

TEST_F(WizardFrameTest, WindowPlacesColumnPlotsToolBarAndNoteByTheLayout)
{
    auto w = Open();
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    WizardPanelColumn* column = w->panelColumn(FrmWizTonvera::PageAeq);
    ResizeUnits(*w, 19200, 12000);
    ASSERT_FALSE(column->barShown()); // every panel closed
    const double page = WizardPanelColumn::WindowWidth + 150;
    EXPECT_EQ(column->geometry(), ControlStyle::rect(0, 810, page, 10590));
    const std::vector<WizardLayout::Box> stack =
        WizardLayout::PlotStack(WizardLayout::PlotArea(19200, 12000, 0, page), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->calcPlot(i)->geometry(), Rect(stack[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(w->calcPlot(0)->x(), px(page + 60));
    EXPECT_NEAR(w->calcPlot(2)->geometry().bottom() + 1, px(12000 - 600), 1);
    // The right-hand group ends 240 and one frame thickness inside the tool bar's right edge.
    const int frame = (w->frameGeometry().width() - w->width()) / 2;
    EXPECT_NEAR(w->processingImage()->geometry().right() + 1, px(19200 - 240) - frame, 1);
    EXPECT_GT(w->storeButton()->x(), w->settingsButton()->geometry().right());
    EXPECT_GT(w->sessionSelector()->mapTo(w.get(), QPoint(0, 0)).x(), w->fileButton(6)->geometry().right());

    // A small window: the plots give way down to their own width and run past its edge.
    ResizeUnits(*w, 12000, 9000);
    EXPECT_EQ(w->calcPlot(0)->width(), px(WizardLayout::MinPlotWidth));
    EXPECT_EQ(w->calcPlot(0)->height(), px((9000 - 810 - 600 - 120) / 3.0));
    EXPECT_NEAR(w->processingImage()->geometry().right() + 1, px(18390 - 240) - frame, 1);

    // INFO: the note 600 above the page's bottom, lower in speaker mode on a short window.
    w->ShowWizardPage(FrmWizTonvera::PageInfo);
    ResizeUnits(*w, 19200, 810 + 9000);
    QLabel* note = w->infoNote();
    EXPECT_EQ(note->y(), px(9390 - 300 - 600));
    EXPECT_TRUE(note->isVisible());
    w->AEQModeItemSelected(1);
    EXPECT_EQ(note->y(), px(10400 - 300 - 600));
    EXPECT_TRUE(note->isVisible());
    ResizeUnits(*w, 19200, 810 + 11000);
    EXPECT_EQ(note->y(), px(11000 - 300 - 600));
    ASSERT_TRUE(WaitDrawn(*w));
}

TEST_F(WizardFrameTest, HiddenPlotFamiliesStayLevelWithTheShownPlots)
{
    auto w = Open();
    w->SetPlotViewCount(2);
    w->ShowWizardPage(FrmWizTonvera::PageListen);
    ResizeUnits(*w, 19200, 12000);
    std::array<QRect, 3> listenWas;
    for (int i = 0; i < 3; ++i)
        listenWas[static_cast<std::size_t>(i)] = w->listenPlot(i)->geometry();

    // A taller window on the AEQ page: the hidden LISTEN and verify plots move with the calculation
    // plots, top only.
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    ResizeUnits(*w, 19200, 14000);
    ASSERT_NE(w->calcPlot(1)->y(), listenWas[1].y());
    const auto levelWith = [](const std::function<CorrPlot::UCPlot*(int)>& shown,
                              const std::vector<std::function<CorrPlot::UCPlot*(int)>>& hidden) {
        for (int i = 0; i < 3; ++i)
            for (const auto& plot : hidden) {
                EXPECT_FALSE(plot(i)->isVisible()) << i;
                EXPECT_EQ(plot(i)->y(), shown(i)->y()) << i;
            }
    };
    const auto calc = [&w](int i) { return w->calcPlot(i); };
    const auto listen = [&w](int i) { return w->listenPlot(i); };
    const auto verify = [&w](int i) { return w->verifyPlot(i); };
    const auto measure = [&w](int i) { return w->measurePlot(i); };
    levelWith(calc, {listen, verify, measure});
    for (int i = 0; i < 3; ++i) {
        const QRect was = listenWas[static_cast<std::size_t>(i)];
        EXPECT_EQ(w->listenPlot(i)->x(), was.x());
        EXPECT_EQ(w->listenPlot(i)->size(), was.size());
    }
    // One plot: the hidden plots 1 and 2 stay where the calculation plots 1 and 2 were left.
    w->SetPlotViewCount(0);
    EXPECT_FALSE(w->calcPlot(2)->isVisible());
    levelWith(calc, {listen, verify});

    // On the LISTEN page the calculation and verify plots follow the LISTEN plots.
    w->SetPlotViewCount(1);
    w->ShowWizardPage(FrmWizTonvera::PageListen);
    ResizeUnits(*w, 19200, 12500);
    levelWith(listen, {calc, verify, measure});
    // On the IR page every other family follows its measurement plots.
    w->ShowWizardPage(FrmWizTonvera::PageIr);
    ResizeUnits(*w, 19200, 13000);
    levelWith(measure, {calc, listen, verify});
    ASSERT_TRUE(WaitDrawn(*w));
}

TEST_F(WizardFrameTest, InfoPageTextsAndTheGeometryChoice)
{
    auto w = Open();
    QStringList texts;
    for (const QLabel* l : w->infoLines())
        texts << l->text();
    for (const char* expected :
         {"The Wizard will guide you through all the procedure from the IR measurement to FIR/IIR "
          "calcutation, "
          "providing a set of three main views:",
          "Please be sure to set output HP/LP filters and delays before proceeding witht the measurement.",
          "The tool provides a rich set of parameters (IR cut window, magnitude and phase smoothing, target "
          "curve, etc.) to customize the AEQ generation. ",
          "Here it is also possible to \"verify\" the impulse response correction by measuring again the "
          "audio "
          "system with the AEQ activated."})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;

    const auto colour = [&w](int i) { return w->geometryLabel(i)->palette().color(QPalette::WindowText); };
    const QColor lit = ControlStyle::bgrColour(0x1CA0FA), grey = ControlStyle::bgrColour(0x808080);
    // Room correction hides the choice; speaker correction shows it at geometry 0.
    EXPECT_FALSE(w->geometryLabel(0)->isVisible());
    w->AEQModeItemSelected(1);
    ASSERT_TRUE(w->geometryLabel(2)->isVisible());
    EXPECT_EQ(w->geometry(), 0);
    EXPECT_EQ(colour(0), lit);
    EXPECT_EQ(colour(1), grey);
    QTest::mouseClick(w->geometryLabel(2), Qt::LeftButton);
    EXPECT_EQ(w->geometry(), 2);
    EXPECT_EQ(colour(2), lit);
    EXPECT_EQ(colour(0), grey);
    QLabel* set = w->geometryImage(0);
    QLabel* clearance = w->geometryImage(1);
    EXPECT_EQ(set->pixmap().toImage(), SpeakerPicture(2, set->width(), set->height()).toImage());
    EXPECT_EQ(clearance->pixmap().toImage(),
              ClearancePicture(1, clearance->width(), clearance->height()).toImage());
    QTest::mouseClick(w->geometryLabel(1), Qt::LeftButton);
    EXPECT_EQ(clearance->pixmap().toImage(),
              ClearancePicture(0, clearance->width(), clearance->height()).toImage());
    EXPECT_NE(set->pixmap().toImage(), SpeakerPicture(2, set->width(), set->height()).toImage());
    // Kept across page switches, not across openings.
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    w->ShowWizardPage(FrmWizTonvera::PageInfo);
    EXPECT_EQ(w->geometry(), 1);
    ASSERT_TRUE(WaitDrawn(*w));
    w.reset();
    auto again = Open();
    EXPECT_EQ(again->geometry(), 0);
    ASSERT_TRUE(WaitDrawn(*again));
}

TEST_F(WizardFrameTest, OpeningAsksAgainBeforeAStoreAndAMismatchedPresetKeepsItsEditedFlag)
{
    Warning::state().DontAskAeqLoad = 1;
    SavedState saved([](WizardState& s) {
        s.TargetPresetIndex = 4; // a preset file since removed
        s.TargetPresetName = "Gone";
        s.TargetPresetEdited = true;
        s.PostPresetIndex = 3;
        s.PostPresetName = "Gone too";
        s.PostPresetEdited = true;
    });
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, saved);
    EXPECT_EQ(Warning::state().DontAskAeqLoad, 0);
    EXPECT_EQ(w.state().TargetPresetIndex, 0);
    EXPECT_EQ(w.state().TargetPresetName, "FLAT");
    EXPECT_TRUE(w.state().TargetPresetEdited);
    EXPECT_EQ(w.state().PostPresetIndex, 0);
    EXPECT_TRUE(w.state().PostPresetEdited);
    EXPECT_EQ(w.targetPanel()->presets().control()->caption(), "FLAT");
    EXPECT_EQ(w.postEqPanel()->presets().control()->caption(), "FLAT");
    ASSERT_TRUE(WaitDrawn(w));
}

TEST_F(WizardFrameTest, TheRestoreReturnsACheckedStateBeforeAnyWindowExists)
{
    ModVar::ImageOf(D)[ImageOffset::XoverMode + 0] = 0; // output 1 in IIR crossover: IIR only
    SavedState saved([](WizardState& s) {
        s.PlotViewCount = 7;
        s.Settings.CorrectionType = 2;
        s.Settings.Target.Enabled = false;
        s.TargetPresetIndex = 9;
        s.TargetPresetName = "Gone";
    });
    PresetRestore presets;
    const WizardState s =
        RestoreCheckedState(saved, AeqChannel::Resources{}, D, 8, ModAEQProject::AeqFolderPath(), &presets);
    EXPECT_EQ(s.PlotViewCount, 2);
    EXPECT_EQ(s.Settings.CorrectionType, 1);
    EXPECT_TRUE(s.Settings.Target.Enabled);
    EXPECT_EQ(s.TargetPresetIndex, 0);
    EXPECT_TRUE(presets.TargetUnmatched);
    EXPECT_FALSE(presets.PostUnmatched);
}

TEST_F(WizardFrameTest, ExternalChangeIsAskedOnTheAeqAndListenPagesAndRefreshesOnYes)
{
    // Output 1 in FIR crossover mode: FIR and IIR possible, the FIR bypass button shown.
    ModVar::ImageOf(D)[ImageOffset::XoverMode + 0] = 1;
    FrmWizTonvera w(D, 8, AeqChannel::Resources{}, source_);
    w.show();
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    w.LabelSelCorr_Click(2);
    const QString text = QStringLiteral("An external User have changed the channel settings.\r\ndo you want "
                                        "to update the AEQ intefarce settings?");
    w.ShowWizardPage(FrmWizTonvera::PageInfo);
    w.PromptExternalChange();
    EXPECT_TRUE(dialogs_.messages().empty()); // not asked on INFO
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    ASSERT_EQ(w.bypassButton(0)->status(), 1);

    // Another user switches the crossover to IIR and bypasses the output's EQ.
    ModVar::ImageOf(D)[ImageOffset::XoverMode + 0] = 0;
    ModVar::ImageOf(D)[ImageOffset::OutputEqBypass] = 1;
    dialogs_.queueAnswer(Dialogs::Answer::No);
    w.PromptExternalChange();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, text);
    EXPECT_EQ(dialogs_.messages()[0].title, "AEQ");
    EXPECT_EQ(dialogs_.messages()[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(w.devicePanelLabel(2)->text(), "Max 512 Taps");
    EXPECT_EQ(w.state().Settings.CorrectionType, 2);
    EXPECT_EQ(w.bypassButton(0)->status(), 1);

    // Raised from outside, asked by the next hover tick, once.
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    w.NotifyExternalChange();
    QMetaObject::invokeMethod(w.hoverTimer(), "timeout");
    QMetaObject::invokeMethod(w.hoverTimer(), "timeout");
    ASSERT_EQ(dialogs_.messages().size(), 2u);
    EXPECT_EQ(dialogs_.messages()[1].text, text);
    // DEVICE INFO, the correction type within the channel's capability, the bypass buttons.
    EXPECT_EQ(w.devicePanelLabel(2)->text(), "Not Available");
    EXPECT_EQ(w.state().Settings.CorrectionType, 1);
    EXPECT_EQ(w.bypassButton(0)->status(), 0);
    ASSERT_TRUE(WaitDrawn(w));
}

TEST_F(WizardFrameTest, BusyImageStopsAtEveryEndAndStoreWaitsForIt)
{
    auto w = Open();
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    ASSERT_TRUE(WaitDrawn(*w));
    deviceTable()[D].Connected = true;
    // While the image runs nothing is stored, even with the engine idle.
    emit w->engine().StartProcessing();
    ASSERT_TRUE(w->processing());
    ASSERT_FALSE(w->engine().isBusy());
    EXPECT_FALSE(w->StoreCurrentCorrection());
    EXPECT_TRUE(dialogs_.messages().empty());
    // An end shows the idle picture even while the engine already works on the next design.
    QMetaObject::invokeMethod(w->processingTimer(), "timeout");
    w->LabelSelCorr_Click(1);
    emit w->engine().EndProcessing();
    EXPECT_FALSE(w->processing());
    EXPECT_EQ(w->processingImage()->picture(), 0);
    ASSERT_TRUE(WaitDrawn(*w));
}

} // namespace
