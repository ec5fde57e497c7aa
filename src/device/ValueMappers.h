// One mapper per parameter kind: slider position <-> device step <-> physical value <-> text,
// shared by the knob, the step slider and the typed-value box of every editor.
#pragma once

#include <optional>
#include <string>

namespace ValueMappers {

// A knob's travel in 1/1440 inch: TopMin shows position 1 (the highest setting), TopMax the
// slider's maximum.
struct KnobTravel
{
    int topMin = 390;
    int topMax = 2360;
};
inline constexpr KnobTravel LevelTravel{460, 3400};
inline constexpr KnobTravel ChannelTravel{390, 2360};

// Position 1..maximum of a knob dragged to `top` (clamped to the travel).
int PositionAtTop(const KnobTravel& travel, double top, int maximum);
// Where the knob of a position is drawn.
int TopOfPosition(const KnobTravel& travel, int position, int maximum);

// What a typed number becomes: the slider position, and the limit's text when the number was
// beyond the range (the box shows the limit before the step is applied).
struct Typed
{
    int position = 1;
    std::optional<std::string> limitText;
};

// Kinds of parameter, each with its own scale.
enum class Kind : int {
    ChannelGain,   // -12..+12 dB in 0.1 dB, positions 1..241
    MasterVolume,  // code 0..100 on the channel gain code scale, positions 1..101
    GateThreshold, // seven steps, raised by 5 dB while the maximum-input bit is set
    GateTime,      // 29 times in ms
    CompThreshold, // input: -16..+14 (or +20) dBu in 0.2 dB
    CompRatio,     // 2:1..32:1
    CompKnee,      // 0..100 %
    CompRelease,
    CompAttack,
    CompMakeup,      // 0..12 dB in 0.1 dB
    OutputThreshold, // 12..43 dBu in 0.2 dB, shown in the output unit
    LimRelease,
    LimAttack,
    HardLimiter, // 25 voltages, position = step + 1, shown in V, W@4 or W@8
    LfBoost,     // 0..100 %
    NoiseLevel,  // -40..0 dBu
    MixLevel,    // 0..-30 dB; the position is the attenuation 0..30
};

struct Mapper
{
    Kind kind = Kind::ChannelGain;
    int maximum = 241;     // slider positions 1..maximum (MixLevel: 0..30)
    int resetPosition = 0; // double-click value, 0 for none
    bool decimals = true;  // the key filter lets a decimal separator through
    // Scale options: the maximum-input bit (gate and input threshold), the threshold unit code
    // (2 Vrms, 3 W@4, 4 W@8, 5 dBu) or the hard limiter's unit (0 V, 1 W@4, 2 W@8).
    int maxInput = 0;
    int unit = 5;

    // Step k of a position and back (the hard limiter runs the other way).
    int StepOf(int position) const;
    int PositionOfStep(int step) const;
    // The shown text of a position, as the view writes it.
    std::string Text(int position) const;
    // A typed number; nullopt when the number has no step (a ratio beyond 32:1).
    std::optional<Typed> FromNumber(double value) const;
    // A typed text: nullopt when it is not a number (the caller says "Wrong value").
    std::optional<Typed> FromText(const std::string& text) const;
};

Mapper For(Kind kind, int maxInput = 0, int unit = 5);
// The gain control of a level-page or channel-page index (17 is the master volume).
Mapper GainMapper(int index);
// Threshold unit code of an output for the main window's OutputUnit and the speaker-drive code.
int ThresholdUnitCode(int outputUnit, int driveCode);

// Delay typed in the device's unit (0 ms, 1 metres) for an input or an output: whole ms and 96ths.
struct DelaySteps
{
    int coarse = 0;
    int fine = 0;
};
DelaySteps DelayFromNumber(double value, int delayUnit, bool output);

// Rounds to the nearest whole number, halves to the even neighbour.
long RoundHalfEven(double x);

} // namespace ValueMappers
