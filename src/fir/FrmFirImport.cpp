// The FIR windows: opening, import, output design, views, threshold, blink, store and exit guard.
#include "fir/FrmFirImport.h"

#include "controls/ControlStyle.h"
#include "controls/FrmWarning.h"
#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "dsp/DspObjects.h"
#include "dsp/FirDesigner.h"
#include "fir/FirDesignForm.h"
#include "fir/FirFiles.h"
#include "fir/FirPlotWidget.h"
#include "fir/ModFirFile.h"
#include "fir/ModFirMir.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace {

// Layout figures in this file are design units; ControlStyle::rect turns each set into the pixel
// rectangle used by setGeometry, so every control placed below goes through here.
QRect twips(double l, double t, double w, double h)
{
    return ControlStyle::rect(l, t, w, h);
}
namespace O = ImageOffset;

// Colours are held as BGR words, the form ControlStyle::bgrColour reads; showViewChoice gives
// Chosen to the active view's button and unit label and NotChosen to the other two.
constexpr quint32 Chosen = 33023;       // orange
constexpr quint32 NotChosen = 12632256; // grey

// Gives the colour's name text, so the words can be dropped into the style sheet strings through
// QString::arg.
QString colourCss(quint32 bgr)
{
    return ControlStyle::bgrColour(bgr).name();
}

// Each helper parents the new widget, so Qt deletes it with its parent and the window keeps no
// ownership of its own.
QLabel* label(QWidget* parent, const QString& text, QRect r,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align);
    return l;
}

// The object name lets the dialog's style sheet pick a frame out, as the QFrame#plotFrame rule
// does for the plot's frame.
QFrame* frame(QWidget* parent, const char* name, QRect r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(r);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QComboBox* combo(QWidget* parent, const QStringList& items, QRect r)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setGeometry(r);
    return c;
}

// The parsed number of a text box in the locale's form; nothing for anything else.
std::optional<double> numberOf(const QString& text)
{
    // Callers treat an empty result as an entry error, or fall back to the value already held, as
    // loadFirParam and edgeEntered do.
    return NumberText::ParseNumber(text.toStdString());
}

} // namespace

// Restores the flag's earlier value rather than clearing it, so a caller that already had
// ModalBusy set still has it set afterwards; exec blocks until the dialog closes.
void OpenFirWindow(int device, int channel, bool isInput)
{
    auto& transport = ModRxTx::state();
    const bool before = transport.ModalBusy;
    transport.ModalBusy = true;
    FrmFirImport window(device, channel, isInput);
    window.exec();
    transport.ModalBusy = before;
}

// Building must come first: loadCurrentFir sets the state of every control, and for outputs
// initFirParam touches the design controls that buildDesignControls makes.
FrmFirImport::FrmFirImport(int device, int channel, bool isInput, QWidget* parent)
    : QDialog(parent), device_(device), channel_(channel), isInput_(isInput)
{
    // The object name tells the input window from the output window; the rest of the class tells
    // them apart through isInput_.
    setObjectName(isInput ? "FormExternalFIRPhase" : "FormExternalFIRPhaseOut");
    setModal(true);
    setFont(ControlStyle::font("Arial", 8, false));
    // %1 is the panel background, %2 the label text, %3 the field border, %4 disabled combo text,
    // and %5 and %6 the unlit button fill and border.
    setStyleSheet(
        QString("QDialog { background: %1; } QLabel, QRadioButton, QCheckBox { color: %2; }"
                "QFrame#plotFrame { background: %1; border: none; }"
                "QLineEdit { background: black; color: white; border: 1px solid %3; }"
                "QComboBox { background: black; color: white; border: 1px solid %3; padding-left: 3px; }"
                "QComboBox:disabled { color: %4; }"
                "QPushButton { color: white; background: %5; border: 1px solid %6; border-radius: 3px; }")
            .arg(colourCss(ControlStyle::PanelBack), colourCss(ControlStyle::LightGrey),
                 colourCss(ControlStyle::FieldBorder), colourCss(ControlStyle::DisabledText),
                 colourCss(ControlStyle::UnlitFill), colourCss(ControlStyle::UnlitBorder)));
    buildControls();
    if (!isInput_)
        buildDesignControls();
    // The output window is taller, so that the design row at top 8280 fits below the option row.
    setFixedSize(ControlStyle::px(13935), ControlStyle::px(isInput_ ? 8300 : 9000));
    loadCurrentFir();
}

void FrmFirImport::buildControls()
{
    // The plot frame and the option row sit slightly differently in the two windows; the other
    // controls share one layout.
    const int frameLeft = isInput_ ? 240 : 180;
    const int optionTop = isInput_ ? 7500 : 7560;

    // Only the input window shows Load; the output window imports a file through its External type
    // button instead.
    loadBtn_ = new QPushButton(QString::fromUtf8("\u25BC"), this);
    loadBtn_->setObjectName("ImageBtn");
    loadBtn_->setGeometry(twips(360, 180, 780, 420));
    loadBtn_->setVisible(isInput_);
    loadLabel_ = label(this, "Load", twips(360, 620, 780, 240), Qt::AlignCenter);
    loadLabel_->setVisible(isInput_);
    connect(loadBtn_, &QPushButton::clicked, this, [this] {
        if (isInput_)
            importFile();
    });

    storeBtn_ = new QPushButton(QString::fromUtf8("\u25B2"), this);
    storeBtn_->setObjectName("ImageBtnStore");
    storeBtn_->setGeometry(twips(1320, 180, 780, 420));
    storeLabel_ = label(this, "Store", twips(1320, 620, 780, 240), Qt::AlignCenter);
    connect(storeBtn_, &QPushButton::clicked, this, &FrmFirImport::store);

    thrFrame_ = frame(this, "FrameThrPhase", twips(8220, 120, 1800, 720));
    label(thrFrame_, "Thr [dBfs]", twips(90, 60, 1000, 240));
    thrEdit_ = new QLineEdit(thrFrame_);
    thrEdit_->setObjectName("TextThrPhase");
    thrEdit_->setGeometry(twips(90, 330, 900, 300));
    // The filter turns mouse drags on the threshold box into slider steps (see eventFilter), while
    // Enter still commits typed text through thresholdEntered.
    thrEdit_->installEventFilter(this);
    connect(thrEdit_, &QLineEdit::returnPressed, this, &FrmFirImport::thresholdEntered);

    viewFrame_ = frame(this, "FrameModeView", twips(10140, 120, 3600, 720));
    const char* views[] = {"Mag", "Phase", "Group Delay"};
    const char* units[] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
    const int viewLeft[] = {90, 1050, 2130};
    const int viewWidth[] = {900, 1020, 1400};
    // The unit label sits 240 units right of its button's left edge and under it, and shares its
    // colour through showViewChoice.
    for (int i = 0; i < 3; ++i) {
        viewBtns_[static_cast<std::size_t>(i)] = new QRadioButton(views[i], viewFrame_);
        viewBtns_[static_cast<std::size_t>(i)]->setGeometry(twips(viewLeft[i], 60, viewWidth[i], 300));
        unitLabels_[static_cast<std::size_t>(i)] =
            label(viewFrame_, units[i], twips(viewLeft[i] + 240, 390, 900, 240));
        connect(viewBtns_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            // filling_ is raised while loadCurrentFir resets the controls, so no view change is
            // acted on then.
            if (!filling_)
                setView(i);
        });
    }

    plotFrame_ = new QFrame(this);
    plotFrame_->setObjectName("plotFrame");
    plotFrame_->setGeometry(twips(frameLeft, 960, 13600, 6495));
    plot_ = new FirPlotWidget(plotFrame_);
    plot_->setObjectName("Picture1");
    // The plot is laid out in FirPlot's own design size; placeAxisLabels converts from those units
    // when it moves the labels.
    plot_->setGeometry(twips(360, 240, FirPlot::DesignWidth, FirPlot::DesignHeight));
    const char* freq[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
    const int freqWidth[] = {375, 465, 420, 510, 510};
    // The frequency labels start at x 0; placeAxisLabels moves each one to where the last paint
    // put its grid line.
    for (int i = 0; i < 5; ++i) {
        freqLabels_[static_cast<std::size_t>(i)] =
            label(plotFrame_, freq[i], twips(0, 6120, freqWidth[i] + 120, 195));
    }
    // Fourteen value labels: 0..6 go down the left side and 7..13 repeat the same captions down
    // the right side.
    for (int i = 0; i < 14; ++i) {
        ampLabels_[static_cast<std::size_t>(i)] =
            label(plotFrame_, "", twips(0, 0, 450, 195), Qt::AlignRight | Qt::AlignVCenter);
        ampLabels_[static_cast<std::size_t>(i)]->setFont(ControlStyle::font("Arial", 7, false));
    }
    // Each paint of the axes moves the labels, so they follow the scale chosen by the current view
    // and zoom.
    connect(plot_, &FirPlotWidget::axesPainted, this, &FrmFirImport::placeAxisLabels);

    phaseFrame_ = frame(this, "FrameModePhase", twips(180, optionTop, 2250, 600));
    label(phaseFrame_, "Phase", twips(90, 150, 600, 300));
    // Index 0 is wrapped phase; the zoom frame is shown only for the other entry (see the handler
    // below and setView).
    phaseCombo_ = combo(phaseFrame_, {"Wrapped", "Unwrapped"}, twips(720, 120, 1440, 360));
    scaleXFrame_ = frame(this, "FrameScaleX", twips(2580, optionTop, 2300, 600));
    label(scaleXFrame_, "Scale X", twips(90, 150, 700, 300));
    scaleXCombo_ = combo(scaleXFrame_, {"Linear", "Logarthm"}, twips(840, 120, 1370, 360));
    zoomFrame_ = frame(this, "FrameZoomY", twips(5040, optionTop, 2600, 600));
    label(zoomFrame_, "Scale Y", twips(90, 150, 700, 300));
    zoomCombo_ =
        combo(zoomFrame_, {"-500 to 100", "-5K  to  1K", "-50k  to 10K"}, twips(840, 120, 1670, 360));
    latencyFrame_ = frame(this, "FrameModeLatency", twips(7800, optionTop, 2500, 600));
    latencyCheck_ = new QCheckBox("Remove FIR Latency", latencyFrame_);
    latencyCheck_->setGeometry(twips(90, 120, 2300, 360));

    // Wraps a view change so that it is skipped while filling_ is set, and is otherwise applied
    // and followed by one redraw under busy cursor 13.
    auto redrawAfter = [this](auto change) {
        return [this, change](int value) {
            if (filling_)
                return;
            change(value);
            setCursor(ControlStyle::pointer(13));
            redrawPlot();
            unsetCursor();
        };
    };
    // The Y zoom only applies to the unwrapped phase, so its frame is shown for any phase mode but
    // 0.
    connect(phaseCombo_, &QComboBox::activated, this, redrawAfter([this](int i) {
                view_.phaseMode = i;
                zoomFrame_->setVisible(i != 0);
            }));
    connect(scaleXCombo_, &QComboBox::activated, this, redrawAfter([this](int i) { view_.scaleX = i; }));
    connect(zoomCombo_, &QComboBox::activated, this, redrawAfter([this](int i) { view_.zoomY = i; }));
    // clicked delivers a bool; it is turned into 0 or 1 so that latencyMode goes through the same
    // wrapper as the combo indices.
    connect(latencyCheck_, &QCheckBox::clicked, this, [this, redrawAfter](bool on) {
        redrawAfter([this](int v) { view_.latencyMode = v; })(on ? 1 : 0);
    });

    // The progress bar stays hidden until store shows it and feeds it through the store's progress
    // callback.
    progress_ = new QProgressBar(this);
    progress_->setGeometry(twips(2300, 300, 2800, 240));
    progress_->setTextVisible(false);

    // loadCurrentFir starts the timer at 1000 ms and closeEvent stops it; each tick drives one
    // step of the store button's blink.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &FrmFirImport::blinkTick);
}

void FrmFirImport::buildDesignControls()
{
    // The type value t is also the design mode; entry 3 has no button, so the loop skips it and
    // typeBtns_[3] stays null.
    const char* types[] = {"Low Pass", "High Pass", "Band Pass", nullptr, "External"};
    int left = 2300;
    for (int t : {0, 1, 2, 4}) {
        auto* b = new QPushButton(types[t], this);
        b->setObjectName(QString("ImgFirType%1").arg(t));
        // Buttons go left to right 1320 units apart: 2300, 3620, 4940 and 6260 for Low Pass, High
        // Pass, Band Pass and External.
        b->setGeometry(twips(left, 180, 1200, 420));
        connect(b, &QPushButton::clicked, this, [this, t] { typeClicked(t); });
        typeBtns_[static_cast<std::size_t>(t)] = b;
        left += 1320;
    }
    const int top = 8280;
    const char* edges[] = {"L-Freq [Hz]", "H-Freq [Hz]"};
    for (int i = 0; i < 2; ++i) {
        edgeLabels_[static_cast<std::size_t>(i)] =
            label(this, edges[i], twips(180 + 2300 * i, top, 1150, 360));
        // Box 0 is the low edge and box 1 the high edge; the "1000" starting text matches the
        // default lowEdge_ and highEdge_.
        auto* box = new QLineEdit("1000", this);
        box->setObjectName(QString("TextHpLpFir%1").arg(i));
        box->setGeometry(twips(1350 + 2300 * i, top, 900, 360));
        connect(box, &QLineEdit::returnPressed, this, [this, i] { edgeEntered(i); });
        edgeBoxes_[static_cast<std::size_t>(i)] = box;
    }
    listLabels_[0] = label(this, "Num. Taps", twips(4900, top, 1000, 360));
    QStringList taps;
    // The list is built from TapsOfIndex, so a combo index is the same number as tapsIndex_.
    for (int i = 0; i < FirDesignForm::TapListCount; ++i)
        taps << QString::number(FirDesignForm::TapsOfIndex(i));
    tapsCombo_ = combo(this, taps, twips(5900, top, 900, 360));
    listLabels_[1] = label(this, "Window Type", twips(7000, top, 1150, 360));
    windowCombo_ = combo(this,
                         {"Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman", "Blackman-Harris",
                          "Blackman-Nuttal", "Nuttal", "Kaiser-Bessel", "Sine"},
                         twips(8150, top, 2000, 360));
    listLabels_[2] = label(this, "Att. [dB]", twips(10350, top, 900, 360));
    QStringList att;
    for (int i = 0; i < FirDesignForm::AttListCount; ++i)
        att << QString::number(i + 21);
    attCombo_ = combo(this, att, twips(11250, top, 800, 360));
    // Changing the taps or the attenuation redesigns at once through loadFirParam.
    connect(tapsCombo_, &QComboBox::activated, this, [this] {
        if (!filling_)
            loadFirParam();
    });
    connect(attCombo_, &QComboBox::activated, this, [this] {
        if (!filling_)
            loadFirParam();
    });
    // A window change has its own handler, because some windows fix the attenuation and lock its
    // list.
    connect(windowCombo_, &QComboBox::activated, this, &FrmFirImport::windowChosen);
}

// --- Opening -------------------------------------------------------------------------------------

void FrmFirImport::loadCurrentFir()
{
    // The resets below run with filling_ raised, so the control handlers neither redraw nor
    // redesign part-way through.
    filling_ = true;
    view_ = FirPlot::ViewState{};
    phaseCombo_->setCurrentIndex(0);
    scaleXCombo_->setCurrentIndex(1);
    zoomCombo_->setCurrentIndex(2);
    latencyCheck_->setChecked(false);
    viewBtns_[0]->setChecked(true);
    filling_ = false;
    showViewChoice();
    // All option frames start hidden; setView shows those that belong to the view picked later.
    for (QFrame* f : {scaleXFrame_, thrFrame_, phaseFrame_, latencyFrame_, zoomFrame_})
        f->hide();
    progress_->hide();
    notStored_ = false;
    // Store stays hidden until prepare has a result to write.
    storeBtn_->hide();
    storeLabel_->hide();
    viewFrame_->hide();
    // showPhaseThreshold then recomputes threshold_ from sliderPos_, so the threshold shown comes
    // from the slider position.
    threshold_ = -80.0;
    sliderPos_ = FirPlot::SliderMax;
    showPhaseThreshold();
    timer_->start(1000);
    fileFilterIndex_ = 0;

    const DeviceRecord& record = ModVar::RecordOf(device_);
    const DeviceImage& image = ModVar::ImageOf(device_);
    name_ = record.FirNames[static_cast<std::size_t>(channel_)];
    setWindowTitle(QString("Current FIR - ") + QString::fromStdString(name_));

    if (!isInput_) {
        // Output windows are opened for channels 8..15, so o runs 0..7; for example, channel 10
        // reads the image entries at offset 2.
        const int o = channel_ - 8;
        designMode_ = image[O::FirDesignType + o];
        tapsIndex_ =
            ModCommon::FirLengthIndex(image[O::OutputFirLengthHigh + o], image[O::OutputFirLengthLow + o]);
        // The low edge of the pass band is the high-pass corner, and the high edge is the low-pass
        // corner; store writes them back in the order highEdge_, lowEdge_.
        lowEdge_ = image.firHighPassFrequency(o);
        highEdge_ = image.firLowPassFrequency(o);
        // Stored values without a list entry show the nearest entry.
        windowIndex_ = std::clamp<int>(image[O::FirWindow + o], 0, FirDesign::WindowCount - 1);
        attIndex_ = std::clamp<int>(image[O::FirDesignAttenuation + o], 0, FirDesignForm::AttListCount - 1);
        initFirParam();
    }

    // The curves of the FIR already in the device come from the record's FirTapCount stored tap
    // words and the channel's FirMask bit.
    std::vector<std::int32_t> words(FirTapCount);
    for (int t = 0; t < FirTapCount; ++t)
        words[static_cast<std::size_t>(t)] = record.firTap(t, channel_);
    curves_ = FirAnalysis::StoredFirCurves(words, image.channelBit(ImageSide::FirMask, channel_));
    // The plot keeps pointers to view_, scale_, curveSet_ and threshold_, not copies; all four are
    // members, so they live as long as the window.
    curveSet_ = {curves_.magnitude,
                 {curves_.phaseViews[0], curves_.phaseViews[1], curves_.phaseViews[2], curves_.phaseViews[3]},
                 curves_.groupDelay};
    plot_->setContent(&view_, &scale_, &curveSet_, &threshold_, true);
    redrawPlot();
}

void FrmFirImport::redrawPlot()
{
    plot_->redraw();
}

void FrmFirImport::placeAxisLabels()
{
    const FirPlot::Axes& a = plot_->axes();
    // Labels are hidden from left 13455 on, which puts them past the right end of the frame.
    const double scale = ControlStyle::px(12600) / FirPlot::DesignWidth; // frame units to pixels
    for (std::size_t i = 0; i < 5; ++i) {
        QLabel* l = freqLabels_[i];
        const double left = a.frequencyLabelLeft[i];
        l->move(static_cast<int>(std::lround(left * scale)), l->y());
        l->setVisible(left < 13455);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        const int top = static_cast<int>(std::lround(a.valueLabelTop[i] * scale));
        QLabel* leftLabel = ampLabels_[i];
        QLabel* rightLabel = ampLabels_[7 + i];
        leftLabel->setText(QString::fromStdString(a.captions[i]));
        rightLabel->setText(QString::fromStdString(a.captions[i]));
        leftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Left labels are right-aligned against the plot and right labels are left-aligned from
        // px(12975), so both columns line up on the grid lines.
        leftLabel->setGeometry(0, top, ControlStyle::px(350), ControlStyle::px(195));
        rightLabel->setGeometry(ControlStyle::px(12975), top, ControlStyle::px(560), ControlStyle::px(195));
    }
}

void FrmFirImport::showViewChoice()
{
    for (int i = 0; i < 3; ++i) {
        // The active view's button and unit label are orange and the other two grey.
        const QString css = QString("color: %1;").arg(colourCss(i == view_.viewMode ? Chosen : NotChosen));
        viewBtns_[static_cast<std::size_t>(i)]->setStyleSheet(css);
        unitLabels_[static_cast<std::size_t>(i)]->setStyleSheet(css);
    }
}

void FrmFirImport::setView(int view)
{
    view_.viewMode = view;
    showViewChoice();
    // The threshold frame is for every view but 0 (Mag); scale X, phase mode and latency are for
    // view 1 only, and zoom is shown there only when the phase is not wrapped.
    thrFrame_->setVisible(view != 0);
    scaleXFrame_->setVisible(view == 1);
    phaseFrame_->setVisible(view == 1);
    latencyFrame_->setVisible(view == 1);
    zoomFrame_->setVisible(view == 1 && view_.phaseMode != 0);
    setCursor(ControlStyle::pointer(13));
    redrawPlot();
    unsetCursor();
}

// --- Import and analysis ----------------------------------------------------------------------

void FrmFirImport::importFile()
{
    // An empty result means nothing was read, for example a cancelled dialog, and the window is
    // left as it was.
    auto imported = ModFirFile::ReadFirFile(fileFilterIndex_);
    if (!imported)
        return;
    const std::string previousName = name_;
    const int previousCount = tapCount_;
    const std::vector<double> previousCoefficients = coefficients_;
    // notStored_ is cleared first, so a file that fails to analyse leaves the store button
    // unblinking.
    notStored_ = false;
    name_ = FirFile::FirNameFromTitle(imported->title);
    tapCount_ = static_cast<int>(imported->coefficients.size());
    coefficients_ = std::move(imported->coefficients);
    if (!prepare()) {
        // Nothing the store could write matches this file: back to what the window held.
        name_ = previousName;
        tapCount_ = previousCount;
        coefficients_ = previousCoefficients;
        Dialogs::message(FirFile::WrongFile, FirFile::LoadTitle, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return;
    }
    setWindowTitle(
        QString("Imported FIR - %1 - Taps = %2").arg(QString::fromStdString(name_)).arg(tapCount_));
    // Setting this starts the store button's blink on the next timer tick and arms the exit
    // question in closeEvent.
    notStored_ = true;
}

bool FrmFirImport::prepare()
{
    // On failure the old curves stay in place, so the plot keeps the last good picture while Store
    // is hidden and pending_ is emptied.
    auto result = FirAnalysis::Analyse(coefficients_);
    if (!result) {
        pending_.reset();
        storeBtn_->hide();
        storeLabel_->hide();
        return false;
    }
    pending_ = std::move(result);
    // Both the curves and the set of views the plot reads are rebuilt from the new result before
    // the redraw.
    curves_ = pending_->curves;
    curveSet_ = {curves_.magnitude,
                 {curves_.phaseViews[0], curves_.phaseViews[1], curves_.phaseViews[2], curves_.phaseViews[3]},
                 curves_.groupDelay};
    redrawPlot();
    storeBtn_->show();
    storeLabel_->show();
    viewFrame_->show();
    return true;
}

void FrmFirImport::blinkTick()
{
    // storeLit_ records whether the lit style is on, so a store or a failed import turns it off
    // just once.
    auto light = [this](bool on) {
        storeLit_ = on;
        storeBtn_->setStyleSheet(
            on ? QString("background: %1; border-color: %1;").arg(colourCss(ControlStyle::LitFill))
               : QString());
    };
    // With the 1000 ms timer, the button is lit for one tick and unlit for the next while
    // notStored_ holds.
    if (notStored_) {
        if (blinkPhase_) {
            blinkPhase_ = false;
            light(false);
        } else {
            light(true);
            blinkPhase_ = true;
        }
    } else if (storeLit_) {
        light(false);
    }
}

// --- Store ---------------------------------------------------------------------------------------

void FrmFirImport::store()
{
    if (!pending_)
        return;
    // An output whose crossover mode is 1 asks first; the answer is preset to No, so closing the
    // question without answering cancels the store.
    if (!isInput_ && ModVar::ImageOf(device_)[O::XoverMode + channel_ - 8] == 1) {
        Warning::state().WarningAnswer = Warning::No;
        FrmWarningExt question(this);
        question.exec();
        if (Warning::state().WarningAnswer == Warning::No)
            return;
    }
    ModFirStore::PendingFir fir;
    fir.name = name_;
    fir.tapCount = tapCount_;
    fir.tapBytes = pending_->tapBytes;
    fir.peakLatency = pending_->curves.peakLatency;
    fir.flag = pending_->flag;
    // The design record is written as mode, high edge, low edge, attenuation index, window index.
    fir.design = {designMode_, highEdge_, lowEdge_, attIndex_, windowIndex_};
    auto progress = [this](int value, int maximum) {
        progress_->setMaximum(maximum);
        progress_->setValue(value);
    };
    progress_->show();
    storeBtn_->setCursor(ControlStyle::pointer(13));
    const bool stored = ModFirStore::WriteFirToDevice(device_, channel_, fir, progress);
    storeBtn_->unsetCursor();
    // On failure the window stays open with notStored_ still set, so the blink and the exit
    // question carry on.
    if (!stored) {
        progress_->hide();
        Dialogs::message("FIR not updated", "Store FIR to Device", Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return;
    }
    notStored_ = false;
    ModVar::SetFirNameTooltip(device_, channel_);
    // A failed copy to the linked channels is only reported; the channel itself is already stored,
    // so the window still accepts.
    if (!ModFirStore::CopyFirToLinked(device_, channel_, progress))
        Dialogs::message("FIR not updated on the linked channels", "Store FIR to Device",
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    accept();
}

void FrmFirImport::closeEvent(QCloseEvent* event)
{
    // The question is asked only while an import or design is left unstored; any answer but Yes
    // keeps the window open.
    if (notStored_) {
        const char* text = isInput_ ? "Are you sure ? " : "               Are you sure ? ";
        if (Dialogs::message(text, "Exit - FIR not imported", Dialogs::Buttons::YesNo,
                             Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    // The timer is stopped only once the close is accepted, so a kept window goes on blinking.
    timer_->stop();
    event->accept();
}

void FrmFirImport::keyPressEvent(QKeyEvent* event)
{
    // Escape closes through the same guard as the window's close box.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would reject the dialog without passing through
        // closeEvent; close() runs the same guard as the close box.
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the text boxes, never to a default button
    QDialog::keyPressEvent(event);
}

// --- Threshold -----------------------------------------------------------------------------------

void FrmFirImport::showPhaseThreshold()
{
    // The box shows the whole-number part only; the immediate repaint keeps the text in step with
    // each drag step.
    threshold_ = FirPlot::ThresholdOfPosition(sliderPos_);
    thrEdit_->setText(QString::number(static_cast<int>(threshold_)));
    thrEdit_->repaint();
}

void FrmFirImport::thresholdEntered()
{
    const auto value = numberOf(thrEdit_->text());
    if (!value) {
        Dialogs::message("Wrong value", "Thr", Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        // A bad entry puts back the threshold of the current slider position; nothing is redrawn.
        thrEdit_->setText(QString::number(FirPlot::ThresholdOfPosition(sliderPos_)));
        return;
    }
    // Entries are held to -80..-40 dBfs, so -100 becomes -80; the slider runs the other way to
    // ThresholdFromSlider, hence the subtraction from SliderMax.
    const double x = std::clamp(*value, -80.0, -40.0);
    sliderPos_ = FirPlot::SliderMax - FirPlot::ThresholdFromSlider(x);
    showPhaseThreshold();
    redrawPlot();
}

bool FrmFirImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == thrEdit_) {
        // Press and release still reach the line edit, since they are not consumed; only drag
        // moves are taken over.
        if (event->type() == QEvent::MouseButtonPress) {
            thresholdDragging_ = true;
            dragY_ = static_cast<QMouseEvent*>(event)->position().y();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            thresholdDragging_ = false;
        } else if (event->type() == QEvent::MouseMove && thresholdDragging_) {
            const double y = static_cast<QMouseEvent*>(event)->position().y();
            const double dy = dragY_ - y;
            // Each move event moves the slider by a single step, however far the mouse went: up
            // lowers sliderPos_ and down raises it, kept within 0..SliderMax.
            if ((dy > 0 && sliderPos_ > 0) || (dy < 0 && sliderPos_ < FirPlot::SliderMax)) {
                sliderPos_ += dy > 0 ? -1 : 1;
                showPhaseThreshold();
                redrawPlot();
            }
            dragY_ = y;
            // Drag moves are consumed, so they never reach the line edit as text-selection moves.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Output design -------------------------------------------------------------------------------

void FrmFirImport::initFirParam()
{
    // Mode 0 (Low Pass) uses only the high edge, 1 (High Pass) only the low edge, 2 (Band Pass)
    // both, and External neither; mode 3 leaves the boxes as they were.
    const bool lowUsed = designMode_ == 1 || designMode_ == 2;
    const bool highUsed = designMode_ == 0 || designMode_ == 2;
    if (designMode_ != 3) {
        for (int i = 0; i < 2; ++i) {
            const bool used = i == 0 ? lowUsed : highUsed;
            edgeBoxes_[static_cast<std::size_t>(i)]->setVisible(used);
            edgeLabels_[static_cast<std::size_t>(i)]->setVisible(used);
        }
    }
    if (lowUsed)
        edgeBoxes_[0]->setText(QString::number(lowEdge_));
    if (highUsed)
        edgeBoxes_[1]->setText(QString::number(highEdge_));
    // For band pass the high box is forced one above the low edge, for example low 2000 and high
    // 1500 show 2001; highEdge_ only takes it when loadFirParam reads the box.
    if (designMode_ == 2 && lowEdge_ >= highEdge_)
        edgeBoxes_[1]->setText(QString::number(lowEdge_ + 1));

    // External (4) hides the taps, window and attenuation lists as well as their labels.
    const bool lists = designMode_ <= 3;
    for (QWidget* w : std::initializer_list<QWidget*>{tapsCombo_, windowCombo_, attCombo_, listLabels_[0],
                                                      listLabels_[1], listLabels_[2]})
        w->setVisible(lists);
    if (lists) {
        // The stored indices go into the lists with filling_ raised, so the list handlers do not
        // start a redesign.
        filling_ = true;
        windowCombo_->setCurrentIndex(windowIndex_);
        attCombo_->setCurrentIndex(attIndex_);
        tapsCombo_->setCurrentIndex(tapsIndex_);
        filling_ = false;
    }
    for (int t : {0, 1, 2, 4}) {
        QPushButton* b = typeBtns_[static_cast<std::size_t>(t)];
        b->setStyleSheet(
            t == designMode_
                ? QString("background: %1; border-color: %1;").arg(colourCss(ControlStyle::LitFill))
                : QString());
    }
}

void FrmFirImport::loadFirParam()
{
    // Takes the box's number, or the held edge when the text is not a number, clamps it with
    // ClampEdge, and writes the result back so that the box shows what is used.
    auto readBox = [this](int i, int stored) {
        QLineEdit* box = edgeBoxes_[static_cast<std::size_t>(i)];
        const auto v = numberOf(box->text());
        const int edge = FirDesignForm::ClampEdge(v ? *v : stored);
        box->setText(QString::number(edge));
        return edge;
    };
    if (designMode_ == 1 || designMode_ == 2)
        lowEdge_ = readBox(0, lowEdge_);
    if (designMode_ == 0 || designMode_ == 2)
        highEdge_ = readBox(1, highEdge_);
    // An imported External FIR has nothing to design, so after the boxes are read the work stops
    // here.
    if (designMode_ == FirDesign::External)
        return;

    const std::string previousName = name_;
    const int previousCount = tapCount_;
    const auto f = FirDesignForm::DesignFrequencies(designMode_, lowEdge_, highEdge_);
    windowIndex_ = windowCombo_->currentIndex();
    attIndex_ = attCombo_->currentIndex();
    tapsIndex_ = tapsCombo_->currentIndex();
    const int taps = FirDesignForm::TapsOfIndex(tapsIndex_);
    FirDesigner& designer = dspObjects().designer;
    // The attenuation goes in as dB: index 0 gives 21.0, index 9 gives 30.0.
    const int result = designer.design(taps, designMode_, f.f1, f.f2, windowIndex_, attIndex_ + 21.0, false);
    // A failed design empties pending_, and typeClicked uses that to undo a type change; the
    // coefficients and name are left as they were.
    if (result != FirDesign::Designed) {
        Dialogs::message(ModFirMir::WrongXoverParameters, QString(), Dialogs::Buttons::Ok);
        storeBtn_->hide();
        storeLabel_->hide();
        pending_.reset();
        return;
    }
    const std::vector<double> previous = coefficients_;
    const auto& c = designer.coefficients();
    // The designer's output is cut to at most FirTapCount coefficients before analysis.
    coefficients_.assign(c.begin(), c.begin() + std::min<std::ptrdiff_t>(c.size(), FirTapCount));
    tapCount_ = taps;
    if (const auto name = FirDesignForm::DesignName(designMode_))
        name_ = *name;
    // If the analysis fails, the coefficients, name and tap count go back to what they were, while
    // prepare has already hidden Store.
    if (!prepare()) {
        coefficients_ = previous;
        name_ = previousName;
        tapCount_ = previousCount;
    }
}

void FrmFirImport::typeClicked(int type)
{
    // External reads a file first; a cancelled read changes nothing, not even the mode.
    if (type == FirDesign::External) {
        const int previousMode = designMode_;
        auto imported = ModFirFile::ReadFirFile(fileFilterIndex_);
        if (!imported)
            return;
        const std::string previousName = name_;
        const int previousCount = tapCount_;
        const std::vector<double> previousCoefficients = coefficients_;
        // The mode is switched before initFirParam, so the design controls are hidden while the
        // file is analysed; a failure puts back every field and shows them again.
        designMode_ = FirDesign::External;
        name_ = FirFile::FirNameFromTitle(imported->title);
        tapCount_ = static_cast<int>(imported->coefficients.size());
        coefficients_ = std::move(imported->coefficients);
        setWindowTitle(
            QString("Imported FIR - %1 - Taps = %2").arg(QString::fromStdString(name_)).arg(tapCount_));
        initFirParam();
        if (!prepare()) {
            designMode_ = previousMode;
            name_ = previousName;
            tapCount_ = previousCount;
            coefficients_ = previousCoefficients;
            initFirParam();
            Dialogs::message(FirFile::WrongFile, FirFile::LoadTitle, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
            return;
        }
        notStored_ = true;
        return;
    }
    if (type == designMode_)
        return;
    // Leaving External reloads the tap count index from the device image, so the new design starts
    // from the stored length.
    if (designMode_ == FirDesign::External) {
        const DeviceImage& image = ModVar::ImageOf(device_);
        const int o = channel_ - 8;
        tapsIndex_ =
            ModCommon::FirLengthIndex(image[O::OutputFirLengthHigh + o], image[O::OutputFirLengthLow + o]);
    }
    const int previousMode = designMode_;
    designMode_ = type;
    initFirParam();
    loadFirParam();
    // loadFirParam leaves pending_ empty whenever the design or its analysis fails, so an empty
    // pending_ here means the new type gave nothing to store.
    if (!pending_) {
        designMode_ = previousMode; // the failed design keeps the type that was on show
        initFirParam();
        return;
    }
    notStored_ = true;
}

void FrmFirImport::edgeEntered(int box)
{
    QLineEdit* edit = edgeBoxes_[static_cast<std::size_t>(box)];
    const auto value = numberOf(edit->text());
    if (!value) {
        Dialogs::message("Wrong value", "Freq", Dialogs::Buttons::Ok);
        // A bad entry puts back the held edge for that box; nothing is redesigned.
        edit->setText(QString::number(box == 0 ? lowEdge_ : highEdge_));
        return;
    }
    double v = *value;
    if (v < FirDesignForm::MinEdge)
        v = FirDesignForm::MinEdge;
    if (v > FirDesignForm::MaxEdge)
        v = FirDesignForm::MaxEdge;
    // The clamped value is rounded to a whole number of Hz before it is shown; loadFirParam reads
    // it back from the box.
    edit->setText(QString::number(std::nearbyint(v)));
    if (designMode_ == 2) {
        const double low = numberOf(edgeBoxes_[0]->text()).value_or(lowEdge_);
        const double high = numberOf(edgeBoxes_[1]->text()).value_or(highEdge_);
        // For band pass the edge just entered gives way by one Hz: low 5000 typed with high 3000
        // turns the low box into 2999.
        if (box == 0 && high <= low)
            edgeBoxes_[0]->setText(QString::number(high - 1));
        if (box == 1 && low >= high)
            edgeBoxes_[1]->setText(QString::number(low + 1));
    }
    loadFirParam();
}

void FrmFirImport::windowChosen()
{
    if (filling_)
        return;
    const int window = windowCombo_->currentIndex();
    // FixedWindowAttIndex gives an attenuation index for windows whose attenuation is fixed; for
    // others, a list left locked by such a window is set back to the Kaiser default.
    const auto fixed = FirDesignForm::FixedWindowAttIndex(window);
    filling_ = true;
    if (fixed)
        attCombo_->setCurrentIndex(*fixed);
    else if (!attCombo_->isEnabled())
        attCombo_->setCurrentIndex(FirDesignForm::KaiserDefaultAttIndex);
    filling_ = false;
    // The redesign reads the attenuation index set above; enabling or locking the list comes
    // after, under filling_.
    loadFirParam();
    filling_ = true;
    attCombo_->setEnabled(!fixed);
    filling_ = false;
}
