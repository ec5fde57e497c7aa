// Caption tables, the computed group-graph labels and lookups with codes from outside.
#include "core/CaptionTables.h"

#include <gtest/gtest.h>

using namespace CaptionTables;

namespace {

// The short-name table has at least 18 entries and the long one 17; "A&&B" uses Qt's doubled
// ampersand, which widgets show as a single '&'.
TEST(CaptionTables, KnownTexts)
{
    EXPECT_EQ(PeqTypeLongNames.size(), 17u);
    EXPECT_EQ(PeqTypeLongNames[16], "All Pass 2nd order");
    EXPECT_EQ(PeqTypeShortNames[17], "Custom");
    EXPECT_EQ(XoverSlopeNames[1], "- 6 dB/oct BW");
    EXPECT_EQ(XoverSlopeNames[13], " ");
    EXPECT_EQ(XoverSlopeNames[22], "<-75dB NXF");
    EXPECT_EQ(FirWindowTypeNames[6], "Blackman -Harris");
    EXPECT_EQ(ChannelLetters[8], "1");
    EXPECT_EQ(ChannelPairCaptions[0], "A&&B");
    EXPECT_EQ(OutputUnitCaptions[1], OutputUnitCaptions[2]);
    EXPECT_EQ(InputMeterPointBanners[2], "------------ Meter AC --------------");
}

// The second argument picks an entry for the model given first; an index outside the table (4 or
// -1) gives an empty string.
TEST(CaptionTables, SpeakerDriveByModel)
{
    EXPECT_EQ(SpeakerDriveCaption(12, 2), "100V (Hi-Z)");
    EXPECT_EQ(SpeakerDriveCaption(13, 2), "100 V");
    EXPECT_EQ(SpeakerDriveCaption(0, 2), "70 V");
    EXPECT_EQ(SpeakerDriveCaption(255, 0), "Normal");
    EXPECT_EQ(SpeakerDriveCaption(12, 4), "");
    EXPECT_EQ(SpeakerDriveCaption(12, -1), "");
}

// CaptionAt gives an empty string for any index outside its table; NoiseTypeName treats every
// non-zero code as pink, the tested LinkKindName codes 2 and 7 both give LAN, and output units 0
// and 5 both read dBu, with ClampOutputUnit bringing 6 down to 5.
TEST(CaptionTables, CodesFromOutsideGetANeutralCaption)
{
    EXPECT_EQ(CaptionAt(PeqTypeShortNames, 17), "Custom");
    EXPECT_EQ(CaptionAt(PeqTypeShortNames, 18), "");
    EXPECT_EQ(CaptionAt(InputSourceNames, -1), "");
    EXPECT_EQ(CaptionAt(XoverSlopeNames, 255), "");
    EXPECT_EQ(NoiseTypeName(0), "White Noise");
    EXPECT_EQ(NoiseTypeName(1), "Pink Noise");
    EXPECT_EQ(NoiseTypeName(200), "Pink Noise");
    EXPECT_EQ(LinkKindName(0), "USB");
    EXPECT_EQ(LinkKindName(2), "LAN");
    EXPECT_EQ(LinkKindName(7), "LAN");
    EXPECT_EQ(InputMeterPointName(0), "Before Gain");
    EXPECT_EQ(OutputMeterPointName(9), "After Process");
    EXPECT_EQ(GroupMeterPointName(-1), "VuMeter After Compressor");
    EXPECT_EQ(OutputUnitCaption(2), "Output units: Volt rms");
    EXPECT_EQ(OutputUnitCaption(5), "Output units: dBu");
    EXPECT_EQ(OutputUnitCaption(0), "Output units: dBu");
    EXPECT_EQ(ClampOutputUnit(6), 5);
}

// The labels have at least 168 entries: they open in 5 dB steps from +15 and close in 20 dB steps
// down to -160; each is at least two characters, with short ones given a leading space.
TEST(CaptionTables, GraphScaleLabels)
{
    const auto& labels = GraphScaleLabels();
    const char* first[] = {"+15", "+10", " +5", " 0", " -5", "-10", "-15"};
    const char* last[] = {"-40", "-60", "-80", "-100", "-120", "-140", "-160"};
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(labels[static_cast<std::size_t>(j)], first[j]);
        EXPECT_EQ(labels[static_cast<std::size_t>(161 + j)], last[j]);
    }
    EXPECT_EQ(labels[45], " 0");
    EXPECT_EQ(labels[118], "-105");
    for (const auto& l : labels)
        EXPECT_GE(l.size(), 2u);
}

} // namespace
