// Editors of the dynamics blocks: noise gate, RMS compressor, peak limiter and hard limiter.
#include "controls/PopupMenus.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Editing.h"
#include "device/ModFunc.h"

#include <QAction>
#include <QLabel>
#include <QSlider>

using ValueMappers::Kind;
using ValueMappers::Mapper;

namespace {

int MaxInputOf(int device)
{
    return ModVar::SettingsOf(device)[SettingsOffset::AmplifierGain] & 1;
}

// Threshold unit code of the output on the channel page.
int ThresholdUnitOf(int device)
{
    // Output channels are 8..15 and their speaker drive index is ch - 8, so channel 10 reads drive
    // 2; input channels use drive code 0.
    const int ch = ModFunc::CurrentChannel(device);
    const int drive = ch >= 8 && ch <= 15 ? ModFunc::SpeakerDriveCode(device, ch - 8) : 0;
    return ValueMappers::ThresholdUnitCode(ModFunc::workspaceOutputUnit(), drive);
}

// The compressor slider i (0..5 inputs, 6..11 outputs) and its parameter's scale.
Mapper CompMapper(int device, int i)
{
    // Parameter order is shared by both pages through i % 6: slider 9 maps to kinds[3],
    // CompRelease. Only slider 6, the output threshold, gets the output unit scale; output sliders
    // 7..11 use the same mappers as the inputs.
    static constexpr Kind kinds[6] = {Kind::CompThreshold, Kind::CompRatio,  Kind::CompKnee,
                                      Kind::CompRelease,   Kind::CompAttack, Kind::CompMakeup};
    if (i == 6)
        return ValueMappers::For(Kind::OutputThreshold, 0, ThresholdUnitOf(device));
    return ValueMappers::For(kinds[i % 6], MaxInputOf(device));
}

} // namespace

// Receives the Watt menu's chosen index through the receiver set up in connectDynamicsEditors and
// stores it as the current device's hard limiter unit.
void FrmXRA8::WattMenuItemSelected(int index)
{
    ModFunc::SetHardLimiterUnit(currentDevice_, index);
}

// Looks the caption up by the object name given when connectDynamicsEditors created it, so it is
// null before that call has run.
EditParts::Caption* FrmXRA8::hardLimiterUnit() const
{
    return frameHLim_->findChild<EditParts::Caption*>(QStringLiteral("ImageHLimUnit"));
}

namespace {
// Short captions of the hard limiter's units under its value; the full name is the tool tip.
const char* const HLimUnitCaptions[3] = {"[V]", "[W@4]", "[W@8]"};
} // namespace

// Each call creates another unit caption and wraps the shared view callbacks once more.
void FrmXRA8::connectDynamicsEditors()
{
    // Noise gate of the input on the channel page: 0 threshold, 1 release, 2 attack.
    for (int k = 0; k < 3; ++k) {
        // The mapper lambda is evaluated when used, so the scale follows whichever device is
        // current then, not the one at wiring time.
        Editing::Wire(this, {slider(QStringLiteral("SliderNG"), k),
                             textBox(QStringLiteral("NGText"), k),
                             [this, k] {
                                 // Only the threshold scale depends on the gain bit; release and
                                 // attack share one time scale.
                                 return k == 0 ? ValueMappers::For(Kind::GateThreshold,
                                                                   MaxInputOf(currentDevice_))
                                               : ValueMappers::For(Kind::GateTime);
                             },
                             QStringLiteral("Noise Gate"),
                             [this, k](int pos) {
                                 // The parameter is sent first, then the linked send for the same
                                 // channel.
                                 const int ch = ModFunc::CurrentChannel(currentDevice_);
                                 ModFunc::SendNoiseGate(currentDevice_, ch, k, pos);
                                 ModFunc::SendNoiseGateLinked(currentDevice_, ch);
                             },
                             {}});
    }
    connect(btnGateEn_, &UCButton::Click, this,
            [this] { ModFunc::ToggleNoiseGate(currentDevice_, ModFunc::CurrentChannel(currentDevice_)); });

    // RMS compressor: sliders 0..5 of the input page, 6..11 of the output page.
    for (int i = 0; i < 12; ++i) {
        Editing::Wire(this, {slider(QStringLiteral("SliderCmp"), i),
                             textBox(QStringLiteral("CmpText"), i),
                             [this, i] { return CompMapper(currentDevice_, i); },
                             QStringLiteral("RMS Compressor"),
                             [this, i](int pos) {
                                 const int d = currentDevice_;
                                 const int ch = ModFunc::CurrentChannel(d);
                                 // The input page's sliders act only on input channels, and the
                                 // output page's only on outputs. Slider 8 while channel 3 is
                                 // shown gives true != false, so nothing is sent.
                                 if ((i < 6) != (ch < 8))
                                     return;
                                 // The threshold is stored before the new compressor value goes
                                 // out.
                                 ModFunc::StoreCmpThreshold(d, ch);
                                 ModFunc::SendCompressor(d, ch, i % 6, pos);
                                 ModFunc::SendCompressorLinked(d, ch);
                             },
                             {}});
    }
    for (int side = 0; side < 2; ++side) {
        connect(btnCmpEn_[side], &UCButton::Click, this, [this, side] {
            const int ch = ModFunc::CurrentChannel(currentDevice_);
            // Button 0 belongs to the input page and button 1 to the output page; a click from the
            // page not matching the channel is ignored.
            if ((side == 0) == (ch < 8))
                ModFunc::SwitchCompressor(currentDevice_, ch);
        });
    }
    for (int b = 0; b < 6; ++b) {
        connect(btnAutoCmp_[b], &UCButton::Click, this, [this, b] {
            const int ch = ModFunc::CurrentChannel(currentDevice_);
            // Buttons 0..2 serve inputs and 3..5 outputs; the raw button index b is passed on
            // unchanged.
            if ((b < 3) == (ch < 8))
                ModFunc::ToggleCompressorAuto(currentDevice_, b, ch);
        });
    }

    // Peak limiter of the output on the channel page: 0 threshold, 1 release, 2 attack.
    for (int k = 0; k < 3; ++k) {
        Editing::Wire(
            this,
            {slider(QStringLiteral("SliderLim"), k),
             textBox(QStringLiteral("LimText"), k),
             [this, k] {
                 // Release and attack also receive the threshold unit code as the third argument.
                 static constexpr Kind kinds[3] = {Kind::OutputThreshold, Kind::LimRelease, Kind::LimAttack};
                 return ValueMappers::For(kinds[k], 0, ThresholdUnitOf(currentDevice_));
             },
             QStringLiteral("Peak Limiter"),
             [this, k](int pos) {
                 const int ch = ModFunc::CurrentChannel(currentDevice_);
                 ModFunc::SendPeakLimiter(currentDevice_, ch, k, pos);
                 ModFunc::SendPeakLimiterLinked(currentDevice_, ch);
             },
             {}});
    }
    connect(btnLimEn_, &UCButton::Click, this,
            [this] { ModFunc::TogglePeakLimiter(currentDevice_, ModFunc::CurrentChannel(currentDevice_)); });

    // The output threshold's unit menu, with the device's choice ticked; a choice changes nothing.
    connect(btnUnitCmp_[1], &UCButton::Click, this, [this] {
        PopupMenus::MenuSet* menus = PopupMenus::shared();
        // Without a shared menu set the click does nothing.
        if (!menus)
            return;
        // Entry 1 of ThresholdUnits is the one ticked in this menu.
        const int current = ModVar::RecordOf(currentDevice_).ThresholdUnits[1];
        for (int k = 0; k < menus->itemCount(PopupMenus::Menu::UnitThr); ++k) {
            menus->item(PopupMenus::Menu::UnitThr, k)->setCheckable(true);
            menus->item(PopupMenus::Menu::UnitThr, k)->setChecked(k == current);
        }
        // The menu opens at the button's bottom-left corner in screen coordinates.
        menus->popup(PopupMenus::Menu::UnitThr,
                     btnUnitCmp_[1]->mapToGlobal(btnUnitCmp_[1]->rect().bottomLeft()));
    });

    // The hard limiter's unit: a caption under the value opens the main window's unit menu.
    auto* unit = new EditParts::Caption(QString::fromLatin1(HLimUnitCaptions[0]), frameHLim_);
    // hardLimiterUnit finds the caption by this name.
    unit->setObjectName(QStringLiteral("ImageHLimUnit"));
    unit->setAlignment(Qt::AlignCenter);
    unit->setCursor(Qt::PointingHandCursor);
    EditParts::Place(unit, 30, 3240, 795, 240);
    connect(unit, &EditParts::Caption::clicked, this, [this, unit] {
        PopupMenus::MenuSet* menus = PopupMenus::shared();
        if (!menus)
            return;
        // The tick follows the unit kept in the device table, which WattMenuItemSelected updates
        // through SetHardLimiterUnit.
        const int current = deviceTable().HardLimiterUnit[static_cast<std::size_t>(currentDevice_)];
        for (int k = 0; k < menus->itemCount(PopupMenus::Menu::Watt); ++k) {
            menus->item(PopupMenus::Menu::Watt, k)->setCheckable(true);
            menus->item(PopupMenus::Menu::Watt, k)->setChecked(k == current);
        }
        menus->popup(PopupMenus::Menu::Watt, unit->mapToGlobal(unit->rect().bottomLeft()));
    });
    // Menu choices reach this form through the shared receivers. The hook is cleared when the form
    // is destroyed, so later menu selections no longer call into it.
    PopupMenus::receivers().editWattMenuItemSelected = [this](int index) { WattMenuItemSelected(index); };
    connect(this, &QObject::destroyed, [] { PopupMenus::receivers().editWattMenuItemSelected = nullptr; });
    // The unit's view: the short caption, and the full name as the tool tip.
    ModFunc::ParamViews& v = ModFunc::paramViews();
    // The previous handler is kept and called for every other control. For the hard limiter's
    // unit, text from the current device becomes the caption's tool tip; text from other devices
    // is dropped.
    const auto text = v.text;
    v.text = [this, text, unit](int d, ModFunc::Control c, int i, const std::string& t) {
        if (c != ModFunc::Control::ImageHLimUnit)
            text(d, c, i, t);
        else if (d == currentDevice_)
            unit->setToolTip(QString::fromStdString(t));
    };
    const auto picture = v.picture;
    v.picture = [this, picture, unit](int d, ModFunc::Control c, int i, ModFunc::Picture p) {
        // k is the picture's offset from HLimUnitVrms: that picture gives k = 0 and the caption
        // "[V]". Pictures outside 0..2 and other devices change nothing.
        const int k = static_cast<int>(p) - static_cast<int>(ModFunc::Picture::HLimUnitVrms);
        if (c != ModFunc::Control::ImageHLimUnit)
            picture(d, c, i, p);
        else if (d == currentDevice_ && k >= 0 && k < 3)
            unit->setText(QString::fromLatin1(HLimUnitCaptions[k]));
    };

    // Hard limiter: only while the output's speaker drive is normal; its unit is the device's.
    Editing::Wire(this, {slider(QStringLiteral("SliderHLim"), 0), hLimText_,
                         [this] {
                             // The scale uses the device's hard limiter unit, so a unit picked
                             // from the Watt menu applies the next time the mapper is evaluated.
                             return ValueMappers::For(
                                 Kind::HardLimiter, 0,
                                 deviceTable().HardLimiterUnit[static_cast<std::size_t>(currentDevice_)]);
                         },
                         QStringLiteral("Hard Limiter"),
                         [this](int pos) {
                             // The limiter value is sent and then its linked send follows, as for
                             // the other blocks.
                             const int ch = ModFunc::CurrentChannel(currentDevice_);
                             ModFunc::SendHardLimiter(currentDevice_, ch, pos);
                             ModFunc::SendHardLimiterLinked(currentDevice_, ch);
                         },
                         [this] {
                             // The view again; it sends the unchanged step while the limiter is available.
                             ModFunc::SendHardLimiter(currentDevice_,
                                                      ModFunc::CurrentChannel(currentDevice_));
                         }});
}
