// What the level meters show: lit LEDs by level, LED colours by scale, scale captions by unit.
#include "controls/MeterLogic.h"

#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/Rounding.h"

namespace MeterLogic {

namespace {

// These are the fixed captions of scales 0 and 1. ListB is ListA raised by 6 dB at every LED.
constexpr std::array<const char*, LedCount> ListA{"+12", "+ 9", "+ 6", "+ 3", "   0", "- 3", "- 6",
                                                  "- 9", "-12", "-18", "-24", "-30",  "-36"};
constexpr std::array<const char*, LedCount> ListB{"+18", "+15", "+12", "+ 9", "+ 6", "+ 3", "   0",
                                                  "- 3", "- 6", "-12", "-18", "-24", "-30"};
// Above this level the amplifier cannot deliver: the caption is a dash.
constexpr int NoCaptionFrom = 44;

// The separator, dot or comma, is the one ModCommon::DecimalComma selects.
QString number(double value)
{
    return QString::fromStdString(NumberText::FormatNumber(value, ModCommon::DecimalComma));
}

} // namespace

int darkCount(int levelDb)
{
    int n = 0;
    // Thresholds descend, so this counts the top LEDs above the level. For a level of 4 dB, the
    // thresholds 12, 9 and 6 are above it, giving 3 dark LEDs. A level of 13 gives 0 and a level
    // of -40 gives all 13.
    for (int t : Thresholds)
        n += t > levelDb;
    return n;
}

Colours litColours(bool output, const Scale& outputScale)
{
    Colours c{};
    for (int k = 0; k < LedCount; ++k)
        c[k] = output ? (outputScale[k] >= 40 ? Orange : Green) : (k == 0 ? Orange : Green);
    return c;
}

Colours ledColours(int levelDb, bool output, const Scale& outputScale)
{
    Colours c = litColours(output, outputScale);
    const int dark = darkCount(levelDb);
    // Darkening the first `dark` entries leaves the LED at and below the level in its lit colour.
    for (int k = 0; k < dark; ++k)
        c[k] = Dark;
    return c;
}

bool validScaleIndex(int scaleIndex)
{
    return scaleIndex >= 0 && scaleIndex <= 5;
}

QString scaleCaption(int scaleIndex, int k, int levelDbu)
{
    if (k < 0 || k >= LedCount)
        return {};
    switch (scaleIndex) {
    case 0:
        return QString::fromLatin1(ListA[k]);
    case 1:
        return QString::fromLatin1(ListB[k]);
    default:
        break;
    }
    // Output scales show a dash from 44 dBu up, before any conversion.
    if (levelDbu >= NoCaptionFrom)
        return QStringLiteral("---");
    switch (scaleIndex) {
    case 2:
        // Volts are rounded half to even to one decimal before formatting. Watts are passed to
        // FormatNumber as computed.
        return number(Rounding::RoundHalfEven(ModCommon::DbuToVrms(levelDbu), 1));
    case 3:
        return number(ModCommon::DbuToWatt4(levelDbu));
    case 4:
        return number(ModCommon::DbuToWatt8(levelDbu));
    case 5:
        // Zero gets leading spaces to line up with the signed values. Negative numbers carry their
        // own minus and positive ones get "+".
        if (levelDbu == 0)
            return QStringLiteral("  0");
        return levelDbu < 0 ? QString::number(levelDbu) : QStringLiteral("+%1").arg(levelDbu);
    default:
        return {};
    }
}

int captionWidth(int scaleIndex)
{
    // Volt captions are 330 wide and watt captions 360. The dBu scales and any other index get
    // 240.
    switch (scaleIndex) {
    case 2:
        return 330;
    case 3:
    case 4:
        return 360;
    default:
        return 240;
    }
}

QString unitCaption(int scaleIndex, Face face)
{
    // The narrower bar face uses "W" where the channel face spells out "Watt".
    const bool bar = face == Face::Bar;
    switch (scaleIndex) {
    case 0:
    case 1:
    case 5:
        return QStringLiteral("dBu");
    case 2:
        return QStringLiteral("Vrms");
    case 3:
        return bar ? QStringLiteral("W @4Ohm") : QStringLiteral("Watt @4Ohm");
    case 4:
        return bar ? QStringLiteral("W @8Ohm") : QStringLiteral("Watt @8Ohm");
    default:
        return {};
    }
}

} // namespace MeterLogic
