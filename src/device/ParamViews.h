// What the parameter procedures show: hooks through which the edit window draws its controls.
#pragma once

#include "core/Views.h"
#include "device/CorrectionWrites.h"

#include <string>

namespace ModFunc {

// The edit window's controls the parameter procedures draw, each a control array indexed as the
// edit window numbers it (single controls use index 0).
enum class Control : int {
    // gain: 0..7 inputs, 8..15 outputs, 16 master gain, 17 master volume, 18 channel page
    Slider1,
    GainText,
    GainSl,
    LabelGainGroup, // 0..7 level page, 18 channel page
    // noise gate: 0 threshold, 1 release, 2 attack
    SliderNG,
    NGText,
    NGSl,
    BtnGateEn,
    // LF boost: 0 Lo, 1 Hi
    SliderDLF,
    TextDLF,
    DLFSl,
    BtnDLFEn,
    // polarity: 0..15 level page, 16 channel page
    UCBtnPolarity,
    // noise generator
    LabelNoiseGenEnable,
    ShapeNoiseGenEnable,
    ShapeOptionNoiseGenType, // 0 white, 1 pink
    SliderNoiseLev,
    TextNoiseLev,
    SlNoiseLev,
    SourceFrame,      // the input-source frame (enabled while the generator is off)
    SourceFrameTitle, // its "SOURCE" title (colour)
    // RMS compressor: 0..5 input page, 6..11 output page
    SliderCmp,
    CmpText,
    CmpSl,
    UCBtnCmpEn, // 0 inputs, 1 outputs
    BtnAutoCmp, // 0..2 inputs, 3..5 outputs
    LabelCmpPar,
    // output sum mode and speaker drive
    ShapeOutMode,
    ShapeOutMode4, // 0..2
    UCBlockOutSumMode,
    LabelComboVoltageFix, // output 0..7
    ShapeSpeakerDrive2Ohm,
    ShapeSpeakerDrive100,
    ShapeSpeakerDrive70,
    ShapeSpeakerDrive4Ohm,
    // peak and hard limiter: 0 threshold, 1 release, 2 attack
    SliderLim,
    LimText,
    LimSl,
    UCBtnLimEn,
    SliderHLim,
    HLimText,
    HLimSl,
    HLimFrame,
    ImageHLimUnit, // picture = HardLimiterUnit, text = its tool tip
    // delay
    UpDownDlyA,
    UpDownDlyF,
    TextDly,
    LabelDelayGrp,
    // crossover: 0 HP, 1 LP
    UCTextHpLpF,
    UCComboHpLpS,
    UCBtnLatency,
    // PEQ bands: 0..11 input page, 12..19 output page
    Frame280,
    LblEQType,
    TxtEqFreq,
    TxtEqQ,
    UDEqQ,
    TxtEqGain,
    Slider2,
    ImgEQGain,
    LblEQsByp,
    ShapeEQSByps,
    // EQ and FIR bypass: 0 input pages, 1 output pages
    UCBtnEqByp,
    UCBtnFirEn,
    // standby
    ImageStandBy,
    StandbyCovers, // page tabs hidden, link/latency covers and the "Standby" frame shown
    // routing: 8 * output + input
    ImgCheckRouting,
    LineOut1,
    SliderMix,
    TextMix,
    // sources: input 0..7
    LabelAutoSwitchEn,
    ShapeAutoSwitchEn,
    LabelInSource,
    Label1Priority2,
    Label1Priority3,
    // mutes: 0..15 level page, 16 channel page
    ImageMuteMaster,
    ImgMuteG,
    ImgMute,   // block-scheme mute of channel 0..15
    ImgMute_1, // second block-scheme mute of the sum outputs 10, 11
    UCBlockMutes,
};

// Pictures a procedure puts in an image control.
enum class Picture : int {
    FaderCap,    // PEQ gain fader cap
    FaderCapOff, // disabled knob or fader cap
    RoutingOn,
    RoutingOff,
    StandbyOn,
    StandbyOff,
    Muted,
    NotMuted,
    HLimUnitVrms, // hard-limiter unit pictures, by HardLimiterUnit 0..2
    HLimUnitWatt4,
    HLimUnitWatt8,
};

// Lit/unlit marks and buttons: fill and border &H1CA0FA when lit; &H646464 / &H836352 when not.
inline constexpr int ColourLit = 0x1CA0FA;
inline constexpr int ColourUnlitFill = 0x646464;
inline constexpr int ColourUnlitBorder = 0x836352;
inline constexpr int ColourTitleDark = 0x404040;
inline constexpr int ColourTitleGrey = 0x808080;

using ModDevice::Hook;

// The edit window fills these while it is bound to a device and clears them when it closes.
// Every hook gets the device first; a window that shows another device ignores the call.
struct ParamViews
{
    // Text of a text box or label caption (also the tool tip of ImageHLimUnit).
    Hook<int, Control, int, const std::string&> text;
    // Position (Value) of a step slider, spinner or fader.
    Hook<int, Control, int, int> slider;
    // Maximum of a step slider whose range changes (the input compressor threshold).
    Hook<int, Control, int, int> sliderMax;
    // A UCButton's eStatus (state 1 lit) and caption.
    Hook<int, Control, int, int, const std::string&> button;
    // A mark, lamp or option shape lit (or not).
    Hook<int, Control, int, bool> lit;
    // Colour of a label text (&HBBGGRR).
    Hook<int, Control, int, int> colour;
    Hook<int, Control, int, bool> enabled;
    Hook<int, Control, int, bool> visible;
    Hook<int, Control, int, Picture> picture;
    // A numeric value of a composite control (the block scheme's out-sum mode and mute mask).
    Hook<int, Control, int, int> value;

    // The response plot of the edit window: move one band's point, all points of a channel,
    // and show (or hide) the band labels of a channel.
    Hook<int, int> setPosCursor;        // device, band
    Hook<int, int> setAllPosCursor;     // device, channel
    Hook<int, int, int> setLabelCursor; // device, channel, PEQ-points-shown word
    // The meter scales of the edit window follow the amplifier's maximum-input bit.
    Hook<int> showMeterScales;
    // The crossover controls of an output (device, channel 8..15) for the mode its record holds.
    Hook<int, int> showXoverView;
    // A store of a correction changed these channels: the edit window redraws the one it shows.
    Hook<const CorrectionWrites&> showCorrectionWrites;

    // Neighbours: the group windows and the monitor.
    Hook<int> groupMaxDelayChanged;    // group 0..15 whose open window shows a changed member
    Hook<int> checkGroupEqBypass;      // group 0..15: align its members' EQ bypass bits
    Hook<int, int> refreshGroupMutes;  // device, channel
    Hook<int, int> refreshMonitorMute; // device, channel

    void reset() { *this = ParamViews{}; }
    // What the edit window installed; the neighbours' hooks stay, since their windows outlive it.
    void resetEditViews()
    {
        ParamViews kept;
        kept.groupMaxDelayChanged = groupMaxDelayChanged;
        kept.checkGroupEqBypass = checkGroupEqBypass;
        kept.refreshGroupMutes = refreshGroupMutes;
        kept.refreshMonitorMute = refreshMonitorMute;
        *this = kept;
    }
};

ParamViews& paramViews();

} // namespace ModFunc
