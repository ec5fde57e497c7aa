// The edit window's PEQ editors: type menu, gain fader, typed entries, switches, FLAT and the plot.
#include "controls/UCButton.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "device/EditPeq.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"
#include "plots/FrmViewGraph.h"
#include "plots/UCPlot.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace {

// Fields of a band column that take typed text.
enum Field : int { FieldFrequency, FieldQ, FieldGain };

// The gain fader's double click (0 dB) and the Q box's wheel (the Q spinner's steps).
class PeqColumnFilter : public QObject
{
  public:
    // Either callback may be null. Events whose callback is null pass through to the watched
    // widget.
    PeqColumnFilter(QObject* parent, std::function<void()> doubleClick, std::function<void(int)> wheel)
        : QObject(parent), doubleClick_(std::move(doubleClick)), wheel_(std::move(wheel))
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A double click is consumed only when a double-click handler is set.
        if (event->type() == QEvent::MouseButtonDblClick && doubleClick_) {
            doubleClick_();
            return true;
        }
        if (event->type() == QEvent::Wheel && wheel_) {
            // Every wheel event is consumed when a wheel handler is set. Any nonzero delta counts
            // as exactly one step up or down, whatever its size, and a zero delta is swallowed
            // with no step.
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (dy != 0)
                wheel_(dy > 0 ? 1 : -1);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> doubleClick_;
    std::function<void(int)> wheel_;
};

// True while the controls are being filled from the device image, so value changes are not echoed
// back.
bool Filling()
{
    return ModFunc::editState().FillingControls;
}

} // namespace

// Collects a band's current frequency text, its Q code (held as the caption's "qCode" property)
// and its fader position. The EditPeq calls take these as their input.
ModFunc::PeqBandInput FrmXRA8::peqInput(int band) const
{
    ModFunc::PeqBandInput in;
    in.frequencyText = eqFreq_[band]->text().toStdString();
    in.qCode = eqQ_[band]->property("qCode").toInt();
    in.fader = sliders_.at(QStringLiteral("Slider2")).at(band)->value();
    return in;
}

int FrmXRA8::peqChannel() const
{
    return ModFunc::CurrentChannel(currentDevice_);
}

void FrmXRA8::LoadPEQ(int device, int band, int channel)
{
    EditPeq::LoadPEQ(device, band, channel, peqInput(band));
}

void FrmXRA8::PEQItemSelected(int index)
{
    // The band comes from PopupOwnerIndex, which openPeqTypeMenu sets. Values outside 0..19 are
    // ignored.
    const int band = PopupOwnerIndex;
    if (band < 0 || band > 19)
        return;
    EditPeq::ChooseType(currentDevice_, band, peqChannel(), index, peqInput(band));
}

void FrmXRA8::openPeqTypeMenu(int band)
{
    PopupOwnerIndex = band;
    const int ch = peqChannel();
    // Bands 12..19 read their type at 0..7; for example, band 15 reads index 3. Only the action
    // whose index equals the stored type is checked, so a type above 16 leaves none checked.
    const int type = ModVar::ImageOf(currentDevice_).peqType(ch, band < 12 ? band : band - 12);
    const auto actions = peqMenu_->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == type);
    peqMenu_->popup(eqType_[band]->mapToGlobal(QPoint(0, eqType_[band]->height())));
}

// Overlays a line edit on the band's frequency, Q or gain caption, in the same parent and at the
// same geometry. It returns nullptr for a disabled caption.
QLineEdit* FrmXRA8::openPeqEntry(int band, int field)
{
    EditParts::Caption* cap = field == FieldFrequency ? eqFreq_[band]
                              : field == FieldQ       ? eqQ_[band]
                                                      : texts_.at(QStringLiteral("TxtEqGain")).at(band);
    if (!cap->isEnabled())
        return nullptr;
    // Only one entry exists at a time; a previous one is deleted before the new one is made.
    delete peqEntry_;
    auto* entry = new QLineEdit(cap->parentWidget());
    peqEntry_ = entry;
    entry->setObjectName(QStringLiteral("PeqEntry"));
    entry->setGeometry(cap->geometry());
    entry->setFont(cap->font());
    entry->setAlignment(Qt::AlignCenter);
    entry->setFrame(false);
    // Whole hertz only; gain and Q take a sign and the locale's decimal separator.
    entry->setValidator(new QRegularExpressionValidator(
        QRegularExpression(field == FieldFrequency ? QStringLiteral("[0-9]*") : QStringLiteral("[-+0-9.,]*")),
        entry));
    entry->setText(cap->text());
    entry->selectAll();
    entry->show();
    entry->setFocus();
    connect(entry, &QLineEdit::returnPressed, this, [this, entry, band, field] {
        // The text is copied before the entry is scheduled for deletion. deleteLater is used
        // because the entry is emitting this signal. peqEntry_ is cleared before the EditPeq call.
        const std::string text = entry->text().toStdString();
        entry->hide();
        entry->setObjectName(QString());
        entry->deleteLater();
        peqEntry_ = nullptr;
        const int ch = peqChannel();
        if (field == FieldFrequency)
            EditPeq::TypedFrequency(currentDevice_, band, ch, text, peqInput(band));
        else if (field == FieldQ)
            EditPeq::TypedQ(currentDevice_, band, ch, text, peqInput(band));
        else
            EditPeq::TypedGain(currentDevice_, band, ch, text, peqInput(band));
    });
    // Also fires on focus loss. After Return, peqEntry_ is already null, so this handler skips the
    // entry that was handled there. Otherwise it discards an entry that lost focus without being
    // committed.
    connect(entry, &QLineEdit::editingFinished, this, [this, entry] {
        if (peqEntry_ == entry && !entry->hasFocus()) {
            entry->setObjectName(QString());
            entry->deleteLater();
            peqEntry_ = nullptr;
        }
    });
    return entry;
}

void FrmXRA8::connectPeqEditors()
{
    // 17 checkable actions, for types 0..16. The action's index is the type number passed to
    // PEQItemSelected.
    peqMenu_ = new QMenu(QStringLiteral("PEQ Menu"), this);
    for (int t = 0; t <= 16; ++t) {
        QAction* a = peqMenu_->addAction(QString::fromUtf8(
            CaptionTables::PeqTypeLongNames[static_cast<std::size_t>(t)].data(),
            static_cast<qsizetype>(CaptionTables::PeqTypeLongNames[static_cast<std::size_t>(t)].size())));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, t] { PEQItemSelected(t); });
    }

    for (int band = 0; band < 20; ++band) {
        QSlider* fader = sliders_.at(QStringLiteral("Slider2")).at(band);
        // Position 1 (+15 dB) at the top, 61 (-15 dB) at the bottom.
        fader->setRange(1, 61);
        fader->setInvertedAppearance(true);
        fader->setInvertedControls(true);
        fader->setPageStep(5);
        fader->setValue(31);
        connect(fader, &QSlider::valueChanged, this, [this, band](int) {
            if (!Filling())
                LoadPEQ(currentDevice_, band, peqChannel());
        });
        // A double click resets the fader to 31 (0 dB). The signal blocker stops valueChanged from
        // loading the band a second time, so LoadPEQ runs once.
        auto* columnFilter = new PeqColumnFilter(
            this,
            [this, band, fader] {
                if (!fader->isEnabled())
                    return;
                const QSignalBlocker block(fader);
                fader->setValue(31);
                LoadPEQ(currentDevice_, band, peqChannel());
            },
            nullptr);
        fader->installEventFilter(columnFilter);
        // Each wheel step moves the band's Q code by one, relative to the stored "qCode" property.
        auto* qFilter = new PeqColumnFilter(this, nullptr, [this, band](int step) {
            if (!eqQ_[band]->isEnabled())
                return;
            EditPeq::StepQ(currentDevice_, band, peqChannel(), peqInput(band).qCode + step, peqInput(band));
        });
        eqQ_[band]->installEventFilter(qFilter);
        // peqInput reads this property, which starts at 0.
        eqQ_[band]->setProperty("qCode", 0);
        eqQ_[band]->setCursor(Qt::IBeamCursor);
        eqFreq_[band]->setCursor(Qt::IBeamCursor);

        connect(eqType_[band], &EditParts::Caption::clicked, this, [this, band] { openPeqTypeMenu(band); });
        connect(eqFreq_[band], &EditParts::Caption::clicked, this,
                [this, band] { openPeqEntry(band, FieldFrequency); });
        connect(eqQ_[band], &EditParts::Caption::clicked, this, [this, band] { openPeqEntry(band, FieldQ); });
        connect(texts_.at(QStringLiteral("TxtEqGain")).at(band), &EditParts::Caption::clicked, this,
                [this, band] { openPeqEntry(band, FieldGain); });
        connect(eqBypass_[band], &EditParts::Caption::clicked, this, [this, band] {
            EditPeq::ToggleBandBypass(currentDevice_, band, peqChannel(), peqInput(band));
        });
    }
    for (int page = 0; page < 2; ++page) {
        connect(btnEqByp_[page], &UCButton::Click, this,
                [this, page] { EditPeq::ToggleSectionBypass(currentDevice_, page, peqChannel()); });
        connect(btnFlat_[page], &UCButton::Click, this, [this, page] {
            // FLAT shows status 1 while the channel's PEQ is flattened.
            btnFlat_[page]->eStatus(1, QStringLiteral("FLAT"));
            EditPeq::FlatPeq(currentDevice_, peqChannel());
            btnFlat_[page]->eStatus(0, QStringLiteral("FLAT"));
        });
    }

    // Everything plot-related is wired only when plot_ is a UCPlot. The channel and page hooks are
    // set before Inizialize.
    if (auto* plot = qobject_cast<UCPlot*>(plot_)) {
        plot->currentChannelOf = [](int d) { return ModFunc::CurrentChannel(d); };
        plot->currentPageTabOf = [](int d) { return ModFunc::CurrentPageTab(d); };
        plot->Inizialize(currentDevice_);
        plot->connectCurveHooks();
        // PEQ changes dragged in the plot are applied only when they belong to the device now
        // shown.
        connect(plot, &UCPlot::ReceivePEQFromPlot, this,
                [this](int device, int channel, int index, int fr, int gn) {
                    if (device == currentDevice_)
                        EditPeq::ReceiveFromPlot(device, channel, index, fr, gn);
                });
        connect(plot, &UCPlot::ClickView, this, [this] {
            const int d = currentDevice_;
            {
                // The busy guard spans the modal view's whole lifetime. The view is destroyed
                // before the channel plot is redrawn.
                const ModRxTx::ModalBusyGuard busy;
                FrmViewGraph view(d, peqChannel(), this);
                view.exec();
            }
            ModGraph::UpdateChannelPlot(d, peqChannel());
        });
        ModFunc::ParamViews& v = ModFunc::paramViews();
        // These shared cursor hooks forward to this window's plot only for calls about the current
        // device.
        v.setPosCursor = [this, plot](int device, int band) {
            if (device == currentDevice_)
                plot->SetPosCursor(device, band);
        };
        v.setAllPosCursor = [this, plot](int device, int channel) {
            if (device == currentDevice_)
                plot->SetAllPosCursor(device, channel);
        };
        v.setLabelCursor = [this, plot](int device, int, int flag) {
            if (device == currentDevice_)
                plot->SetLabelCursor(flag);
        };
    }
}

void FrmXRA8::bindPlot(int device)
{
    // The plot is rebuilt only when it is bound to a different device.
    if (auto* plot = qobject_cast<UCPlot*>(plot_); plot && plot->plotDevice() != device)
        plot->Inizialize(device);
}
