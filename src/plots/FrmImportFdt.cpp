// The External IR window: read a measured response from a text file, smooth it, look at it, confirm it for a
// channel.
#include "plots/FrmImportFdt.h"

#include "controls/ControlStyle.h"
#include "core/Rounding.h"
#include "core/WorkspaceTables.h"
#include "dsp/FrequencyGrid.h"
#include "platform/AppFolder.h"
#include "platform/Dialogs.h"
#include "plots/PlotFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

using ControlStyle::px;

// PicW and PicH are the drawing space of each picture. DrawGrid and DrawCurve scale their painter
// by image size over these, so every grid and curve coordinate is in these units whatever the
// pixel size. They also serve as the picture label's width and height in layout units.
constexpr double PicW = 12600.0; // layout units
constexpr double PicH = 4800.0;
// These are the frequencies of the vertical grid lines: 10 Hz steps up to 100, 100 Hz steps up to
// 1000, 1 kHz steps up to 10000, and a last line at 19880 Hz.
constexpr std::array<double, 28> GridFreqs{20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                           300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                           4000, 5000, 6000, 7000, 8000, 9000, 10000, 19880};
// There are seven captions, top to bottom, one per 20 dB. Together they span the 120 dB that
// DrawGrid gives the picture height (H/120 per dB).
const std::array<const char*, 7> MagCaptions{"+40", "+20", "0", "-20", "-40", "-60", "-80"};
// There are seven captions, top to bottom, one per 60 degrees. Together they span the 360 degrees
// that DrawGrid gives the picture height (H/360 per degree).
const std::array<const char*, 7> PhaseCaptions{"+180", "+120", "+60", "0", "-60", "-120", "-180"};
const std::array<const char*, 5> FreqCaptions{"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
// These are the left edges, in the frame's layout units, of the five FreqCaptions, in the same
// order.
const std::array<double, 5> FreqLefts{280, 3220, 7460, 11600, 12800};

// Geometry is given in layout units and converted by ControlStyle::rect. The label is a child of
// parent, so Qt deletes it with the parent.
QLabel* MakeLabel(QWidget* parent, const QString& text, double l, double t, double w, double h,
                  const QString& style, Qt::Alignment align = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(ControlStyle::rect(l, t, w, h));
    label->setAlignment(align);
    label->setStyleSheet(style);
    label->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, false));
    return label;
}

// The icon is designed on a 29-unit square scaled by s = w/29. For example, w = 29 gives s = 1, a
// 22x15 body at (3,8) and a 9x3 tab above it at (3,5). The height h only sizes the pixmap.
QPixmap FolderPicture(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 190, 60));
    const double s = w / 29.0;
    p.drawRect(QRectF(3 * s, 8 * s, 22 * s, 15 * s));
    p.drawRect(QRectF(3 * s, 5 * s, 9 * s, 3 * s));
    return pm;
}

} // namespace

// The constructor builds every widget first and only then draws the stored response. Drawing needs
// the picture labels, the value labels and the images to exist.
FrmImportFdt::FrmImportFdt(int device, int channel, QWidget* parent)
    : QDialog(parent), device_(device), channel_(channel)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(px(13800), px(12630));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);

    auto* shape1 = new QLabel(this);
    shape1->setGeometry(ControlStyle::rect(60, 90, 13635, 555));
    shape1->setStyleSheet(QStringLiteral("border: 1px solid rgb(128,128,128);"));

    // The geometry must be set before FolderPicture, which sizes the icon from the label's current
    // width and height.
    imageBtn_ = new PlotClickLabel(this);
    imageBtn_->setGeometry(ControlStyle::rect(150, 180, 435, 405));
    imageBtn_->setPixmap(FolderPicture(imageBtn_->width(), imageBtn_->height()));
    imageBtn_->setCursor(Qt::PointingHandCursor);
    imageBtn_->setToolTip(QStringLiteral("Open"));
    connect(imageBtn_, &PlotClickLabel::clicked, this, &FrmImportFdt::clickOpen);

    frameSmoothing_ = new QWidget(this);
    frameSmoothing_->setGeometry(ControlStyle::rect(1140, 150, 2385, 435));
    frameSmoothing_->setStyleSheet(QStringLiteral("background: rgb(20,20,20);"));
    auto* label3 = MakeLabel(frameSmoothing_, QStringLiteral("SMOOTHING"), 30, 120, 1125, 195,
                             QStringLiteral("color: rgb(128,128,128); background: transparent;"));
    label3->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));
    auto* shapeSmoothing = new QLabel(frameSmoothing_);
    shapeSmoothing->setGeometry(ControlStyle::rect(1290, 60, 945, 315));
    shapeSmoothing->setStyleSheet(QStringLiteral("border: 1px solid rgb(128,128,128); border-radius: 4px;"));
    labelSmoothingFix_ = MakeLabel(frameSmoothing_, QString(), 1350, 120, 405, 195,
                                   QStringLiteral("color: rgb(192,192,192); background: black;"));
    MakeLabel(frameSmoothing_, QStringLiteral("\u25BE"), 1890, 90, 255, 255,
              QStringLiteral("color: rgb(192,192,192); background: transparent;"));
    // The clickable label is a transparent overlay covering the caption box and its arrow. It is
    // created last in the frame so it lies on top and receives the clicks.
    labelSmoothing_ = new PlotClickLabel(frameSmoothing_);
    labelSmoothing_->setGeometry(ControlStyle::rect(1290, 60, 975, 315));
    labelSmoothing_->setStyleSheet(QStringLiteral("background: transparent;"));
    labelSmoothing_->setCursor(Qt::PointingHandCursor);
    connect(labelSmoothing_, &PlotClickLabel::clicked, this, &FrmImportFdt::openSmoothingMenu);

    // The shape and the CONFIRM label share one rectangle: the shape carries the coloured fill and
    // border, and the label draws the caption over it.
    shapeCursor_ = new QLabel(this);
    shapeCursor_->setGeometry(ControlStyle::rect(12450, 210, 1125, 315));
    labelCursor_ = new PlotClickLabel(QStringLiteral("CONFIRM"), this);
    labelCursor_->setGeometry(ControlStyle::rect(12450, 210, 1125, 315));
    labelCursor_->setAlignment(Qt::AlignCenter);
    labelCursor_->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));
    labelCursor_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    labelCursor_->setCursor(Qt::PointingHandCursor);
    connect(labelCursor_, &PlotClickLabel::clicked, this, &FrmImportFdt::clickConfirm);
    // The early return in setConfirmLook needs a non-empty style sheet. So this first call still
    // writes the grey style, even though the colours equal the members' defaults.
    setConfirmLook(false);

    // The two panels are the same except that panel 0 (magnitude) sits at top 690 and panel 1
    // (phase) at 6630. The index i selects pictureLabels_, pictures_ and the caption sets
    // everywhere else.
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QWidget(this);
        frame->setGeometry(ControlStyle::rect(60, i == 0 ? 690 : 6630, 13635, 5865));
        frame->setStyleSheet(QStringLiteral("background: rgb(32,32,32);"));
        auto* title =
            MakeLabel(frame, i == 0 ? QStringLiteral("MAGNITUDE") : QStringLiteral("PHASE"), 420, 60, 12600,
                      195, QStringLiteral("color: rgb(255,128,0); background: transparent;"));
        title->setFont(ControlStyle::font(QStringLiteral("Arial"), 9.75, true));
        pictureLabels_[static_cast<std::size_t>(i)] =
            MakeLabel(frame, QString(), 480, 390, PicW, PicH, QStringLiteral("background: black;"));
        const QString grey = QStringLiteral("color: rgb(192,192,192); background: transparent;");
        for (int k = 0; k < 5; ++k)
            freqLabels_[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
                MakeLabel(frame, QString::fromLatin1(FreqCaptions[static_cast<std::size_t>(k)]), 0, 0, 510,
                          195, grey, Qt::AlignLeft | Qt::AlignVCenter);
        // Each panel has 14 value labels. Labels 0..6 form the left column, right-aligned at x=30;
        // labels 7..13 form the right column, left-aligned at x=13140. Their text and vertical
        // position are set later by DrawGrid.
        for (int k = 0; k < 14; ++k)
            ampLabels_[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
                MakeLabel(frame, QString(), k < 7 ? 30 : 13140, 0, 375, 195, grey,
                          k < 7 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        // The image takes the label's pixel size, which is known only after its geometry was set
        // just above.
        pictures_[static_cast<std::size_t>(i)] =
            QImage(pictureLabels_[static_cast<std::size_t>(i)]->size(), QImage::Format_RGB32);
    }

    // The timer is only connected here. clickOpen starts it, and clickConfirm stops it.
    connect(&timer1_, &QTimer::timeout, this, &FrmImportFdt::Timer1Tick);

    // Opening: the stored response in cyan, no import, CONFIRM and smoothing hidden.
    ShowStoredExternalResponse();
    // An import exists only after ReadExternalResponse succeeds. Until then CONFIRM and the
    // smoothing control stay hidden.
    ready_ = false;
    shapeCursor_->hide();
    labelCursor_->hide();
    // The smoothing choice is kept by ExtResponse, not by this window, so the caption shows
    // whatever choice was last made.
    labelSmoothingFix_->setText(QString::fromLatin1(
        ExtResponse::SmoothingCaptions[static_cast<std::size_t>(ExtResponse::SmoothingChoice())]));
    loaded_ = false;
    frameSmoothing_->hide();
    // at() throws std::out_of_range for a device outside the table.
    const ExtIrState& st = workspaceTables().ExtIr.at(static_cast<std::size_t>(device_));
    // The stored name goes into the title only for a channel in 0..15 whose Loaded flag is exactly
    // 1.
    const bool stored = channel_ >= 0 && channel_ < 16 && st.Loaded[static_cast<std::size_t>(channel_)] == 1;
    setWindowTitle(stored ? QStringLiteral("External IR: ") +
                                QString::fromStdString(st.Names[static_cast<std::size_t>(channel_)])
                          : QStringLiteral("External IR"));
}

// isVisibleTo(this) ignores the dialog's own visibility, so the answer is right even before the
// window is shown.
bool FrmImportFdt::confirmVisible() const
{
    return labelCursor_->isVisibleTo(this);
}

bool FrmImportFdt::smoothingVisible() const
{
    return frameSmoothing_->isVisibleTo(this);
}

QString FrmImportFdt::smoothingCaption() const
{
    return labelSmoothingFix_->text();
}

// Column 0 is the left caption column and column 1 the right one. For example, picture 1, k=2,
// column 1 gives ampLabels_[1][9].
QLabel* FrmImportFdt::valueLabel(int picture, int k, int column) const
{
    return ampLabels_[static_cast<std::size_t>(picture)][static_cast<std::size_t>(k + 7 * column)];
}

// When lit, fill and border are both orange; when unlit, the fill is grey with a bluish border.
// The style sheet is rewritten only when the colours change, so the 500 ms blink does not restyle
// an unchanged shape.
void FrmImportFdt::setConfirmLook(bool lit)
{
    const QColor fill = lit ? QColor(250, 160, 28) : QColor(100, 100, 100);
    const QColor border = lit ? QColor(250, 160, 28) : QColor(82, 99, 131);
    if (fill == confirmFill_ && border == confirmBorder_ && !shapeCursor_->styleSheet().isEmpty())
        return;
    confirmFill_ = fill;
    confirmBorder_ = border;
    shapeCursor_->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px;")
                                    .arg(fill.name(), border.name()));
}

// The label holds a pixmap copy, not the image, so this must be called after each drawing for the
// change to appear.
void FrmImportFdt::showPicture(int index)
{
    pictureLabels_[static_cast<std::size_t>(index)]->setPixmap(
        QPixmap::fromImage(pictures_[static_cast<std::size_t>(index)]));
}

// Clearing does not refresh the label; the DrawCurve that follows it does.
void FrmImportFdt::ClearPicture(int index)
{
    pictures_[static_cast<std::size_t>(index)].fill(Qt::black);
    DrawGrid(index);
}

// Besides painting, DrawGrid sets freqAxis_, middleRow_ and the per-dB or per-degree height that
// DrawCurve reads. middleRow_ is shared by both pictures, so the caller draws a picture's curve
// right after that same picture's grid.
void FrmImportFdt::DrawGrid(int index)
{
    QImage& img = pictures_[static_cast<std::size_t>(index)];
    QPainter p(&img);
    // Scaling maps PicW x PicH units onto the image. The cosmetic pen keeps lines one pixel wide
    // regardless of the scale.
    p.scale(img.width() / PicW, img.height() / PicH);
    QPen pen(QColor(80, 80, 80));
    pen.setCosmetic(true);
    p.setPen(pen);
    const double W = PicW, H = PicH;
    freqAxis_ = AxisMap::FreqAxisOver(20.0, 20000.0, W, true);
    if (index == 0) {
        // With H=4800, one dB is 40 units and middleRow_ is 2400. In the phase branch one degree
        // is 13.33 units and middleRow_ is again 2400. Either way the middle row is the vertical
        // centre.
        dbHeight_ = static_cast<float>(H / 120.0);
        middleRow_ = 60.0 * dbHeight_;
        // This bottom line sits just above y=H, which would fall outside the image.
        p.drawLine(QLineF(0, 299.0 / 300.0 * H, W, 299.0 / 300.0 * H));
    } else {
        degreeHeight_ = static_cast<float>(H / 360.0);
        middleRow_ = 180.0 * degreeHeight_;
        p.drawLine(QLineF(0, 359.0 / 360.0 * H, W, 359.0 / 360.0 * H));
    }
    // The 12 lines are spaced H/12 = 400 units, which is 10 dB or 30 degrees. At k=12 the line
    // lies on the top edge, y=0.
    for (int k = 1; k <= 12; ++k)
        p.drawLine(QLineF(0, H - k * H / 12.0, W, H - k * H / 12.0));
    for (double f : GridFreqs) {
        const double x = freqAxis_.toPixel(f);
        p.drawLine(QLineF(x, 0, x, H));
    }
    p.end();
    // Labels, in the frame's layout units: value captions centred on every second grid line.
    const auto& captions = index == 0 ? MagCaptions : PhaseCaptions;
    auto& freq = freqLabels_[static_cast<std::size_t>(index)];
    // The frequency captions go at top 5310, below the picture, which ends at 390+4800=5190 in the
    // frame. A label is moved only when its position differs.
    for (int k = 0; k < 5; ++k) {
        const QPoint want(px(FreqLefts[static_cast<std::size_t>(k)]), px(5310));
        if (freq[static_cast<std::size_t>(k)]->pos() != want)
            freq[static_cast<std::size_t>(k)]->move(want);
    }
    auto& amp = ampLabels_[static_cast<std::size_t>(index)];
    // t0 centres a 195-unit-high caption on a line: it is the picture top 390 minus half the label
    // height. Rows step by PicH/6 = 800, so captions sit on every second grid line. For example,
    // k=2 gives 390+1600-97.5 = 1892.5 in the frame.
    const double t0 = 390.0 - 195.0 / 2.0;
    for (int k = 0; k < 7; ++k) {
        const int top = px(t0 + k * PicH / 6.0);
        for (int col = 0; col < 2; ++col) {
            QLabel* l = amp[static_cast<std::size_t>(k + 7 * col)];
            const QString text = QString::fromLatin1(captions[static_cast<std::size_t>(k)]);
            if (l->text() != text)
                l->setText(text);
            if (l->y() != top)
                l->move(l->x(), top);
        }
    }
}

template <typename T>
void FrmImportFdt::DrawCurve(int kind, std::span<const T> freqs, std::span<const T> values)
{
    // The kind parameter encodes picture and colour. Kinds 0 and 1 are the import in red, 2 and 3
    // the stored response in cyan; an even kind draws magnitude into picture 0 and an odd kind
    // draws phase into picture 1.
    const int index = kind % 2;
    QImage& img = pictures_[static_cast<std::size_t>(index)];
    QPainter p(&img);
    p.scale(img.width() / PicW, img.height() / PicH);
    QPen pen(kind < 2 ? QColor(255, 0, 0) : QColor(0, 255, 255));
    pen.setCosmetic(true);
    p.setPen(pen);
    // When the two spans differ in length, the extra points of the longer one are ignored.
    const std::size_t n = std::min(freqs.size(), values.size());
    std::vector<QPoint> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = freqs[i];
        const double v = values[i];
        // For magnitude, y = 2400 - 800 - v*40. So 0 dB lands at 1600, the row captioned "0"; +40
        // dB lands at 0 and -80 dB at 4800. For phase, y = 2400 - v*13.33, so +180 lands at the
        // top and -180 at the bottom.
        const double y =
            index == 0 ? middleRow_ - 20.0 * dbHeight_ - v * dbHeight_ : middleRow_ - v * degreeHeight_;
        // A 0 Hz point has no place on the logarithmic axis, so it is put at x=-1, just left of
        // the picture.
        const double x = f != 0.0 ? freqAxis_.toPixel(f) : -1.0;
        // Clamping before rounding keeps infinite or huge values within int range.
        // RoundHalfEvenToInt rounds ties to even.
        pts[i] = QPoint(RoundHalfEvenToInt(std::clamp(x, -1e8, 1e8)),
                        RoundHalfEvenToInt(std::clamp(y, -1e8, 1e8)));
    }
    // With fewer than two points no line is drawn, but the picture is still shown.
    if (n > 1)
        p.drawPolyline(pts.data(), static_cast<int>(n));
    p.end();
    showPicture(index);
}

// The stored response is drawn in cyan over the shared frequency grid. name_ is updated only for a
// device and channel in range; otherwise it keeps its value.
void FrmImportFdt::ShowStoredExternalResponse()
{
    const ExtResponse::StoredView v = ExtResponse::StoredResponse(device_, channel_);
    const auto& grid = frequencyGrid().FrequencyGrid;
    ClearPicture(0);
    DrawCurve<float>(2, grid, v.MagnDb);
    ClearPicture(1);
    DrawCurve<float>(3, grid, v.PhaseDeg);
    if (device_ >= 0 && device_ < DeviceSlotCount && channel_ >= 0 && channel_ < 16)
        name_ = workspaceTables()
                    .ExtIr[static_cast<std::size_t>(device_)]
                    .Names[static_cast<std::size_t>(channel_)];
}

// This does nothing until a file has been read. It then recomputes processed_ from raw_ at the
// given smoothing and redraws both pictures in red over the import axis, so the cyan curves are
// cleared.
void FrmImportFdt::ProcessExternalResponse(double octave)
{
    if (!loaded_ || !raw_)
        return;
    processed_ = ExtResponse::Process(*raw_, octave);
    const auto& axis = frequencyGrid().ImportLinearAxis;
    ClearPicture(0);
    DrawCurve<double>(0, axis, processed_.MagnDb);
    ClearPicture(1);
    DrawCurve<double>(1, axis, processed_.PhaseDeg);
}

bool FrmImportFdt::ReadExternalResponse()
{
    // The shared dialog filter index is moved from 0 to 1 before the dialog opens.
    if (ExtResponse::DialogFilterIndex() == 0)
        ExtResponse::DialogFilterIndex() = 1;
    const std::optional<QString> chosen = Dialogs::openFile(QStringLiteral("IR (*.Txt)|*.txt"),
                                                            QString::fromStdString(AppFolder::Join("\\IR")));
    if (!chosen)
        return false;
    const std::string path = chosen->toStdString();
    const QFileInfo info(*chosen);
    // refuse shows the "Wrong File" warning and returns false, so each failure path below is a
    // single return.
    auto refuse = [] {
        Dialogs::message(QStringLiteral("Wrong File"), QStringLiteral(" Error"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return false;
    };
    // A missing file is reported to AcceptedFile with size 0.
    if (!ExtResponse::AcceptedFile(path, info.exists() ? info.size() : 0))
        return refuse();
    ExtResponse::DialogFilterIndex() = 1;
    QFile file(*chosen);
    // The size limit is checked before readAll, so an oversized file is never loaded into memory.
    if (info.size() > ExtResponse::MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return refuse();
    const QByteArray bytes = file.readAll();
    file.close();
    std::optional<ExtResponse::RawResponse> raw = ExtResponse::ParseResponseText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!raw)
        return refuse(); // the earlier import, its name and CONFIRM stay as they were
    // State changes only after a successful parse. loaded_ must be true before
    // ProcessExternalResponse, which otherwise returns at once.
    raw_ = std::move(raw);
    loaded_ = true;
    frameSmoothing_->show();
    // This keeps the transparent click overlay above the caption labels once the frame is shown.
    labelSmoothing_->raise();
    ProcessExternalResponse(
        ExtResponse::SmoothingValues[static_cast<std::size_t>(ExtResponse::SmoothingChoice())]);
    name_ = ExtResponse::FileTitle(path);
    setWindowTitle(QStringLiteral("External IR: ") + QString::fromStdString(name_));
    // ready_ is set last. From now on each timer tick shows CONFIRM and blinks it.
    ready_ = true;
    return true;
}

void FrmImportFdt::clickOpen()
{
    // The busy cursor covers the modal file dialog and the parsing.
    imageBtn_->setCursor(Qt::BusyCursor);
    ReadExternalResponse();
    imageBtn_->setCursor(Qt::PointingHandCursor);
    // The timer starts whether or not the read succeeded. The first tick comes after 100 ms, and
    // Timer1Tick then sets 500 ms.
    timer1_.start(100);
}

// The menu is rebuilt on each open, with the current choice checked. exec blocks until a pick or a
// dismissal; a dismissal returns null, and then nothing changes.
void FrmImportFdt::openSmoothingMenu()
{
    QMenu menu(this);
    std::array<QAction*, ExtResponse::SmoothingChoiceCount> items{};
    for (int i = 0; i < ExtResponse::SmoothingChoiceCount; ++i) {
        items[static_cast<std::size_t>(i)] =
            menu.addAction(QString::fromLatin1(ExtResponse::SmoothingCaptions[static_cast<std::size_t>(i)]));
        items[static_cast<std::size_t>(i)]->setCheckable(true);
        items[static_cast<std::size_t>(i)]->setChecked(i == ExtResponse::SmoothingChoice());
    }
    QAction* chosen = menu.exec(labelSmoothing_->mapToGlobal(QPoint(0, labelSmoothing_->height())));
    for (int i = 0; i < ExtResponse::SmoothingChoiceCount; ++i)
        if (chosen && chosen == items[static_cast<std::size_t>(i)])
            SmoothingMenuItemSelected(i);
}

void FrmImportFdt::SmoothingMenuItemSelected(int Index)
{
    // A repeated or out-of-range index is ignored. A valid new choice is stored and captioned even
    // with no import loaded; the reprocessing step then simply returns.
    if (Index == ExtResponse::SmoothingChoice() || Index < 0 || Index >= ExtResponse::SmoothingChoiceCount)
        return;
    labelSmoothing_->setCursor(Qt::BusyCursor);
    ExtResponse::SmoothingChoice() = Index;
    labelSmoothingFix_->setText(
        QString::fromLatin1(ExtResponse::SmoothingCaptions[static_cast<std::size_t>(Index)]));
    ProcessExternalResponse(ExtResponse::SmoothingValues[static_cast<std::size_t>(Index)]);
    labelSmoothing_->setCursor(Qt::PointingHandCursor);
}

void FrmImportFdt::clickConfirm()
{
    // Clicks do nothing until a file has been read successfully.
    if (!ready_)
        return;
    ExtResponse::Confirm(device_, channel_, processed_, name_);
    // The timer is stopped before accept() closes the dialog with the Accepted result.
    timer1_.stop();
    accept();
}

void FrmImportFdt::Timer1Tick()
{
    if (ready_) {
        // The look alternates lit and unlit on each tick. The shape and label are shown on the
        // first tick after an import.
        blinkPhase_ = !blinkPhase_;
        setConfirmLook(blinkPhase_);
        if (!shapeCursor_->isVisibleTo(this))
            shapeCursor_->show();
        if (!labelCursor_->isVisibleTo(this))
            labelCursor_->show();
    } else {
        setConfirmLook(false);
    }
    // Resetting the interval turns the 100 ms first tick into a steady 500 ms blink.
    timer1_.setInterval(500);
}
