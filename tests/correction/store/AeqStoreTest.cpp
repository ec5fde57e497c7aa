// Store of a correction into an amplifier channel against the simulator: order, bytes, locks, reports.
#include "tests/link/LinkTestSupport.h"

#include "controls/WarningState.h"
#include "core/DeviceCommands.h"
#include "core/DeviceSettings.h"
#include "core/UnknownChannels.h"
#include "correction/files/AeqImage.h"
#include "correction/store/ModAEQDevice.h"
#include "device/ParamViews.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FirAnalyzer.h"
#include "link/ModConnect.h"
#include "link/ModProject.h"
#include "tests/support/TempHome.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include <tuple>

using namespace ModRxTx;
using namespace ModAEQDevice;

namespace {

// (command, address or d1, length or d2) of each memory write and latency apply.
using Frame = std::tuple<int, int, int>;

// What one channel's FIR write sends: name, tap counts, (output) design type, latencies, flag,
// taps in 384-byte chunks, latency apply.
std::vector<Frame> ChannelFir(int channel)
{
    const bool out = channel >= 8;
    const int c = channel % 8;
    std::vector<Frame> f = {{21, 192 + (out ? 1427 : 694) + 16 * c, 16}, {21, 192 + (out ? 1411 : 678), 16}};
    if (out)
        f.emplace_back(21, 192 + 1555 + c, 1);
    f.emplace_back(21, 192 + (out ? 1676 : 1660), 16);
    f.emplace_back(21, 192 + (out ? 1693 : 1692), 1);
    for (int off = 0; off < 1536; off += 384)
        f.emplace_back(21, 8192 + 1536 * channel + off, 384);
    f.emplace_back(16, out ? 1 : 0, c);
    return f;
}

// (band, frequency, Q code, gain byte) of each PEQ band frame for the channel.
using Band = std::tuple<int, int, int, int>;

std::vector<Band> BandFrames(const Sim::SimAmp& amp, int channel)
{
    std::vector<Band> out;
    for (const auto& f : amp.Frames())
        if (f.command == CmdPeqBand && f.d(1) == channel / 8 && f.d(2) == channel % 8)
            out.emplace_back(f.d(3), f.d(5) << 8 | f.d(6), f.d(7), f.d(8));
    return out;
}

std::vector<std::uint8_t> Word(std::uint32_t w)
{
    return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(w)};
}

} // namespace

class AeqStoreTest : public LinkTest
{
  protected:
    // Every channel's FIR and EQ switched on (a factory amplifier has them off), so that a store is
    // heard; no store remembered from another test.
    void StartAmp()
    {
        StartFactoryAmp();
        storedBands().reset();
        for (int ch = 0; ch < 16; ++ch) {
            ModVar::ResetFirToImpulse(1, ch);
            ModVar::ImageOf(1).setChannelBit(ImageSide::FirBypass, ch, false);
            ModVar::ImageOf(1).setChannelBit(ImageSide::EqBypass, ch, false);
        }
    }

    void SetXover(int output, int mode)
    {
        ModVar::ImageOf(1)[1636 + output - 8] = static_cast<std::uint8_t>(mode);
    }

    void Pair(int channel)
    {
        ModVar::RecordOf(1).LinkStates[static_cast<std::size_t>(channel)] = 2;
        ModVar::RecordOf(1).LinkStates[static_cast<std::size_t>(channel ^ 1)] = 2;
    }

    StoreRequest Request(int channel, int type)
    {
        StoreRequest r;
        r.device = 1;
        r.channel = channel;
        r.correctionType = type;
        r.firTaps = &taps_;
        return r;
    }

    std::vector<double> taps_;
    // A cut store keeps its marks in the program's folder: never the user's own.
    TempHome home_{"aeqstore"};
};

TEST_F(AeqStoreTest, FirGoesToTheChannelThenItsPartnerInTheAmplifiersOrder)
{
    StartAmp();
    struct Case
    {
        int channel;
        int partner;
    };
    for (const Case c : {Case{2, 3}, Case{11, 10}}) {
        SCOPED_TRACE(c.channel);
        Pair(c.channel);
        if (c.channel >= 8) {
            SetXover(c.channel, 1);
            SetXover(c.partner, 1);
            Warning::state().DontAskAeqLoad = 1;
        }
        Amp().ClearFrames();
        dialogs_->clear();
        // A +8.0 peak: everything is halved and the peak saturates at the largest word.
        taps_.assign(300, 0.0);
        taps_[100] = 8.0;
        taps_[101] = -2.0;
        taps_[102] = 1.0;
        StoreRequest r = Request(c.channel, 0);
        ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);

        auto expected = ChannelFir(c.channel);
        const auto copy = ChannelFir(c.partner);
        expected.insert(expected.end(), copy.begin(), copy.end());
        EXPECT_EQ(StoreFrames(Amp()), expected);
        EXPECT_EQ(Amp().FrameCount(CmdPeqBand), 0u);

        const bool out = c.channel >= 8;
        for (int ch : {c.channel, c.partner}) {
            const int at = 8192 + 1536 * ch;
            EXPECT_EQ(Amp().ReadMemory(at + 300, 3), Word(0x7FFFFF)); // +4.0, never -4.0
            EXPECT_EQ(Amp().ReadMemory(at + 303, 3), Word(0xE00000)); // -2.0 halved
            EXPECT_EQ(Amp().ReadMemory(at + 306, 3), Word(0x100000));
            EXPECT_EQ(Amp().ReadMemory(at + 900, 3), Word(0));
            const std::string name = out ? "TONVERA OUT     " : "TONVERA IN      ";
            const auto nameBytes = Amp().ReadMemory(192 + (out ? 1427 : 694) + 16 * (ch % 8), 16);
            EXPECT_EQ(std::string(nameBytes.begin(), nameBytes.end()), name);
            EXPECT_EQ(Amp().MemoryByte(192 + (out ? 1411 : 678) + ch % 8), 1); // 300 taps
            EXPECT_EQ(Amp().MemoryByte(192 + (out ? 1419 : 686) + ch % 8), 44);
            EXPECT_EQ(Amp().MemoryByte(192 + (out ? 1684 : 1668) + ch % 8), 100); // peak latency
            if (out) {
                EXPECT_EQ(Amp().MemoryByte(192 + 1555 + ch % 8), 4);
            }
        }
        // An input's source holds what was stored; an output's is left as it was.
        EXPECT_DOUBLE_EQ(taps_[100], out ? 8.0 : 4.0);
        EXPECT_EQ(dialogs_->transcript().join("|").count("Successfully stored"), 1);
    }
}

TEST_F(AeqStoreTest, TheStoredLatencyIsTheMainTapsIndex)
{
    // The same rule as an imported FIR's: the largest positive tap, unless a negative one more than
    // twice its size comes no later; an inverted delay (nothing above zero) its negative tap.
    struct Case
    {
        std::vector<std::pair<int, double>> taps;
        int latency;
    };
    const Case cases[] = {
        {{{50, 0.3}, {100, -0.5}}, 50},
        {{{20, 0.1}, {150, -1.0}}, 20},
        {{{20, -1.0}, {150, 0.4}}, 20},
        {{{280, -1.0}}, 280},
    };
    StartAmp();
    for (const Case& c : cases) {
        taps_.assign(300, 0.0);
        for (auto [i, v] : c.taps)
            taps_[static_cast<std::size_t>(i)] = v;
        SCOPED_TRACE(c.latency);
        StoreRequest r = Request(2, 0);
        ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
        EXPECT_EQ(Amp().MemoryByte(192 + 1660 + 2), c.latency >> 8);
        EXPECT_EQ(Amp().MemoryByte(192 + 1668 + 2), c.latency & 0xFF);
    }
}

TEST_F(AeqStoreTest, CrossoverQuestionAndLocksDecideWhatIsWritten)
{
    struct Case
    {
        const char* what;
        int channel;
        int xover;
        int type;
        ChannelAccess access;
        std::optional<Dialogs::Answer> answer; // the crossover question, when asked
        StoreOutcome outcome;
        bool firWritten;
        bool iirWritten;
    };
    const Case cases[] = {
        {"output FIR mode, NO", 9, 1, 0, {}, Dialogs::Answer::No, StoreOutcome::Declined, false, false},
        {"output FIR mode, YES", 9, 1, 2, {}, Dialogs::Answer::Yes, StoreOutcome::Stored, true, true},
        {"IIR alone never asks", 9, 1, 1, {}, std::nullopt, StoreOutcome::Stored, false, true},
        {"output IIR mode keeps its crossover", 9, 0, 2, {}, std::nullopt, StoreOutcome::Stored, false, true},
        {"output MIR mode, FIR only", 9, 2, 0, {}, std::nullopt, StoreOutcome::Locked, false, false},
        {"input FIR unavailable", 1, 0, 2, {0, 255}, std::nullopt, StoreOutcome::Stored, false, true},
        {"input all bands grouped", 1, 0, 1, {12, 0}, std::nullopt, StoreOutcome::Locked, false, false},
        {"output PEQ locked", 9, 1, 1, {8, 0}, std::nullopt, StoreOutcome::Locked, false, false},
    };
    StartAmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warning::state().reset();
        SetXover(9, c.xover);
        Amp().ClearFrames();
        dialogs_->clear();
        if (c.answer)
            dialogs_->queueAnswer(*c.answer);
        taps_.assign(64, 0.0);
        taps_[10] = 0.5;
        StoreRequest r = Request(c.channel, c.type);
        r.access = c.access;
        r.iir.Frequency = {1000};
        r.iir.Gain = {36};
        r.iir.Q = {20};
        EXPECT_EQ(StoreCorrection(r).outcome, c.outcome);
        EXPECT_EQ(Amp().FrameCount(CmdLatencyApply) > 0, c.firWritten);
        EXPECT_EQ(Amp().FrameCount(CmdPeqBand) > 0, c.iirWritten);
        EXPECT_EQ(dialogs_->pendingAnswers(), 0);
        // (An IIR store beside the taps of an earlier case adds a line after the success.)
        EXPECT_EQ(dialogs_->countMessages("Successfully stored"), c.outcome == StoreOutcome::Stored ? 1 : 0);
        EXPECT_EQ(dialogs_->sawMessage("Can't Store. Filter(s) Locked."), c.outcome == StoreOutcome::Locked);
    }
}

TEST_F(AeqStoreTest, IirFillsTheFreeBandsAndSwitchesTheRestOff)
{
    StartAmp();
    // Input 2 with bands 1 and 3 used by groups.
    auto& settings = ModVar::SettingsOf(1);
    settings[146 + 2] = 0b1010;
    for (int b = 0; b < 12; ++b)
        ModVar::ImageOf(1).setPeqGainByte(2, b, 30);
    StoreRequest r = Request(2, 1);
    r.access.LockedPeqCount = 2;
    r.resetUnused = true;
    r.iir.Frequency = {1000, 5, 30000};
    r.iir.Gain = {36, 200, 0};
    r.iir.Q = {20, 150, 3};
    ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
    std::vector<Band> expected = {{0, 1000, 20, 36}, {2, 20, 100, 60}, {4, 20000, 3, 0}};
    for (int b = 5; b < 12; ++b)
        expected.emplace_back(b, ModVar::ImageOf(1).peqFrequency(2, b), ModVar::ImageOf(1).peqQByte(2, b),
                              30 | 0x80);
    EXPECT_EQ(BandFrames(Amp(), 2), expected);

    // Ten filters into an output: eight bands, no slot past the last.
    Amp().ClearFrames();
    StoreRequest o = Request(12, 1);
    o.iir.Frequency.assign(10, 500);
    o.iir.Gain.assign(10, 40);
    o.iir.Q.assign(10, 10);
    ASSERT_EQ(StoreCorrection(o).outcome, StoreOutcome::Stored);
    const auto bands = BandFrames(Amp(), 12);
    ASSERT_EQ(bands.size(), 8u);
    EXPECT_EQ(std::get<0>(bands.back()), 7);
}

TEST_F(AeqStoreTest, ListenWordsAreStoredAsTheyWereAndNoSuccessIsShown)
{
    StartAmp();
    StoreRequest r = Request(4, 0);
    r.listenPage = true;
    r.listenWords = {0x000000, 0xE00000, 0x200000};
    ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
    EXPECT_EQ(Amp().ReadMemory(8192 + 1536 * 4, 9),
              (std::vector<std::uint8_t>{0, 0, 0, 0xE0, 0, 0, 0x20, 0, 0}));
    EXPECT_TRUE(dialogs_->messages().empty());
}

TEST_F(AeqStoreTest, AFirThatCannotBeStoredWritesNothingAnywhere)
{
    StartAmp();
    Pair(2);
    const std::string partnerName = ModVar::RecordOf(1).FirNames[2];
    for (std::size_t n : {std::size_t{513}, std::size_t{0}}) {
        SCOPED_TRACE(n);
        Amp().ClearFrames();
        dialogs_->clear();
        taps_.assign(n, 0.1);
        StoreRequest r = Request(2, 2);
        EXPECT_EQ(StoreCorrection(r).outcome, StoreOutcome::Failed);
        EXPECT_EQ(Amp().FrameCount(), 0u); // neither the channel, its partner nor the IIR part
        EXPECT_EQ(ModVar::RecordOf(1).FirNames[2], partnerName);
        EXPECT_FALSE(dialogs_->sawMessage("Successfully stored"));
        EXPECT_EQ(dialogs_->countMessages("Can't Store."), 1);
    }
}

TEST_F(AeqStoreTest, AFailedSendIsReportedNotCalledSuccess)
{
    for (int command : {int{CmdMemoryWrite}, int{CmdPeqBand}}) {
        SCOPED_TRACE(command);
        StartAmp();
        Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, command, 1, 0, 1});
        taps_.assign(32, 0.0);
        taps_[0] = 1.0;
        StoreRequest r = Request(1, 2);
        r.iir.Frequency = {100, 200};
        r.iir.Gain = {30, 30};
        r.iir.Q = {5, 5};
        EXPECT_EQ(StoreCorrection(r).outcome, StoreOutcome::Failed);
        EXPECT_FALSE(dialogs_->sawMessage("Successfully stored"));
        EXPECT_EQ(dialogs_->countMessages("Can't Store."), 1);
        dialogs_->clear();
        StopSim();
        deviceTable()[1].Connected = false;
    }
}

TEST(AeqDeviceLimits, LimitsLocksAndBits)
{
    aeq::IirParams iir;
    iir.SampleRate = 1;
    iir.MaxGain = iir.MinGain = 0;
    EXPECT_EQ(GetMaxIirFilters(3, {12, 0}, iir), 0);
    EXPECT_EQ(iir.SampleRate, 96000);
    EXPECT_EQ(iir.MaxGain, 15.0);
    EXPECT_EQ(iir.MinGain, -15.0);
    EXPECT_EQ(GetFreePeqCount(3, {4, 0}), 8);
    EXPECT_EQ(GetFreePeqCount(12, {8, 0}), 8);
    EXPECT_EQ(GetIirLock(12, {8, 0}), Locked);
    EXPECT_EQ(GetIirLock(3, {11, 0}), Free);
    EXPECT_EQ(GetMaxFirTaps(1, 15), 512);
    EXPECT_DOUBLE_EQ(FirScale(std::vector<double>{4.0, -1}), 1.0);
    EXPECT_DOUBLE_EQ(FirScale(std::vector<double>{1.0, -6.0}), 4.0 / 6.0);
}

TEST_F(AeqStoreTest, BypassBitsAreSetReadAndSent)
{
    StartAmp();
    SetIirEnabled(1, 10, 1);
    SetFirEnabled(1, 3, 1);
    EXPECT_EQ(GetIirEnabled(1, 10), 1);
    EXPECT_EQ(GetFirEnabled(1, 3), 1);
    SetIirEnabled(1, 10, 0);
    EXPECT_EQ(GetIirEnabled(1, 10), 0);
    std::vector<std::tuple<int, int, int, int>> sent;
    for (const auto& f : Amp().Frames())
        sent.emplace_back(f.command, f.d(1), f.d(2), f.d(3));
    EXPECT_EQ(sent, (std::vector<std::tuple<int, int, int, int>>{{8, 1, 2, 1}, {33, 0, 3, 1}, {8, 1, 2, 0}}));
}

TEST_F(AeqStoreTest, TheEditWindowIsToldOnceWhatEachStoreWrote)
{
    StartAmp();
    std::vector<ModFunc::CorrectionWrites> told;
    ModFunc::paramViews().showCorrectionWrites = [&](const ModFunc::CorrectionWrites& w) {
        told.push_back(w);
    };
    // Input 3 alone, then input 2 with its partner 1 (bands repeated, FIR copied).
    Pair(1);
    deviceTable().InputCount[1] = 8;
    taps_.assign(32, 0.0);
    taps_[0] = 0.5;
    struct Case
    {
        int channel, type;
        std::vector<int> fir, peqChannels, bands;
        int other; // a channel the store leaves alone
    };
    const Case cases[] = {
        {3, 1, {}, {3}, {0}, 2},
        {1, 2, {1, 0}, {1, 0}, {0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        told.clear();
        StoreRequest r = Request(c.channel, c.type);
        r.iir = {{440}, {30}, {10}};
        const StoreResult result = StoreCorrection(r);
        ASSERT_EQ(result.outcome, StoreOutcome::Stored);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].channel, c.channel);
        EXPECT_EQ(told[0].firChannels, c.fir);
        EXPECT_EQ(told[0].peqChannels, c.peqChannels);
        EXPECT_EQ(told[0].peqBands, c.bands);
        EXPECT_EQ(result.writes.firChannels, told[0].firChannels);
        EXPECT_EQ(result.writes.peqBands, told[0].peqBands);
        for (int ch : c.peqChannels)
            EXPECT_TRUE(told[0].touches(ch)) << ch;
        EXPECT_FALSE(told[0].touches(c.other));
    }
    // Nothing sent, nothing told.
    told.clear();
    deviceTable()[1].Connected = false;
    StoreRequest offline = Request(3, 1);
    EXPECT_EQ(StoreCorrection(offline).outcome, StoreOutcome::Offline);
    EXPECT_TRUE(told.empty());
    ModFunc::paramViews() = ModFunc::ParamViews{};
}

TEST_F(AeqStoreTest, TheDrawnFirResponseIsThatOfTheStoredTaps)
{
    StartAmp();
    SetXover(12, 1);
    Warning::state().DontAskAeqLoad = 1;
    taps_ = {8.0}; // stored as +4.0: 12 dB, not the 18 dB of the source
    StoreRequest r = Request(12, 0);
    ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
    EXPECT_DOUBLE_EQ(taps_[0], 8.0); // an output's source is left as given
    const auto magnitude = curveBuffers().FirResponseCurves.viewMagnitude(1, 12);
    ASSERT_GT(magnitude.size(), 2000u);
    EXPECT_NEAR(magnitude[2000], 20 * std::log10(4.0), 0.01);
}

TEST_F(AeqStoreTest, TheSuccessSaysWhenASwitchedOffSectionKeepsTheCorrectionFromBeingHeard)
{
    struct Case
    {
        const char* what;
        int type;
        bool firOff, eqOff;
        const char* note; // after "Successfully stored", empty when none
    };
    const Case cases[] = {
        {"both on", 2, false, false, ""},
        {"FIR off", 0, true, false,
         "The FIR of Inp CH-C is switched off: the correction is not heard until it is switched on "
         "(LISTEN page, FIR button)."},
        // The FIR keeps the 64 taps of the case before, and plays them beside the new filters.
        {"EQ off", 1, false, true,
         "The EQ of Inp CH-C is switched off: the correction is not heard until it is switched on "
         "(LISTEN page, IIR button).\r\n\r\nThe FIR of Inp CH-C is switched on and keeps the 64 taps stored "
         "before: the channel plays them with the new IIR filters. Store FIR+IIR to replace them, or switch "
         "the FIR off (LISTEN page, FIR button) to hear the IIR correction alone."},
        {"IIR beside a switched-off FIR", 1, true, false, ""},
        {"both off", 2, true, true,
         "The FIR and EQ of Inp CH-C are switched off: the correction is not heard until they are "
         "switched on (LISTEN page, FIR and IIR buttons)."},
        {"an EQ that takes nothing is not named", 0, false, true, ""},
    };
    StartAmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_->clear();
        ModVar::ImageOf(1).setChannelBit(ImageSide::FirBypass, 2, c.firOff);
        ModVar::ImageOf(1).setChannelBit(ImageSide::EqBypass, 2, c.eqOff);
        taps_.assign(64, 0.0);
        taps_[10] = 0.5;
        StoreRequest r = Request(2, c.type);
        r.iir = {{1000}, {36}, {20}};
        ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
        const QString expected =
            QStringLiteral("[STORE] Successfully stored") +
            (*c.note ? QStringLiteral("\r\n\r\n") + QString::fromLatin1(c.note) : QString());
        EXPECT_EQ(dialogs_->transcript().join("|"), expected);
        // The switches stay as the user left them.
        EXPECT_EQ(GetFirEnabled(1, 2), c.firOff ? 1 : 0);
        EXPECT_EQ(GetIirEnabled(1, 2), c.eqOff ? 1 : 0);
    }
}

TEST_F(AeqStoreTest, AnAmplifierOffLineGetsNothingAndTheStoreSaysSo)
{
    StartAmp();
    deviceTable()[1].Connected = false;
    for (bool listen : {false, true}) {
        SCOPED_TRACE(listen);
        dialogs_->clear();
        Amp().ClearFrames();
        const std::string nameBefore = ModVar::RecordOf(1).FirNames[2];
        taps_.assign(64, 0.0);
        taps_[10] = 0.5;
        StoreRequest r = Request(2, 2);
        r.listenPage = listen;
        r.listenWords = {0x200000};
        r.iir = {{1000}, {36}, {20}};
        EXPECT_EQ(StoreCorrection(r).outcome, StoreOutcome::Offline);
        EXPECT_EQ(Amp().FrameCount(), 0u);
        EXPECT_EQ(dialogs_->transcript().join("|"), "[Store] Can't upload AEQ, Device off-line");
        // Nothing of the correction entered the records as if it had been stored.
        EXPECT_EQ(ModVar::RecordOf(1).FirNames[2], nameBefore);
        EXPECT_NE(ModVar::ImageOf(1).peqFrequency(2, 0), 1000);
    }
}

TEST_F(AeqStoreTest, TapsOrBandsThatAreNoCorrectionAreRefusedBeforeAnythingIsSent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        int type;
        std::vector<double> taps;              // AEQ page
        std::optional<std::vector<int>> words; // LISTEN page
        IirBands iir;
        const char* reason;
    };
    const std::vector<int> nanFile(300, 0x800000); // what a file writer makes of taps that are not numbers
    const Case cases[] = {
        {"AEQ NaN tap", 0, {0.0, nan, 0.5}, std::nullopt, {}, "values that are not numbers"},
        {"AEQ infinite tap",
         2,
         {0.0, std::numeric_limits<double>::infinity()},
         std::nullopt,
         {{100}, {30}, {5}},
         "values that are not numbers"},
        {"LISTEN file of NaN taps", 0, {}, nanFile, {}, "Every tap of the FIR correction is at full scale"},
        {"LISTEN file without taps",
         2,
         {},
         std::vector<int>{},
         {{100}, {30}, {5}},
         "The file holds no FIR taps, so it has no FIR correction to store."},
        {"bands of unequal lists", 1, {}, std::nullopt, {{100, 200}, {30}, {5, 5}}, "differ in length"},
    };
    StartAmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_->clear();
        Amp().ClearFrames();
        taps_ = c.taps;
        StoreRequest r = Request(3, c.type);
        if (c.words) {
            r.listenPage = true;
            r.listenWords.assign(c.words->begin(), c.words->end());
        }
        r.iir = c.iir;
        EXPECT_EQ(StoreCorrection(r).outcome, StoreOutcome::Failed);
        EXPECT_EQ(Amp().FrameCount(), 0u);
        ASSERT_EQ(dialogs_->messages().size(), 1u);
        EXPECT_TRUE(dialogs_->messages()[0].text.startsWith("Can't Store. "));
        EXPECT_TRUE(dialogs_->messages()[0].text.contains(QString::fromLatin1(c.reason)))
            << dialogs_->transcript().join("|").toStdString();
        EXPECT_EQ(ModVar::RecordOf(1).FirNames[3], ModVar::RecordOf(1).FirNames[4]);
    }
}

TEST_F(AeqStoreTest, BandsTheUserSetAreNamedAndReplacedOnlyWhenTheUserSaysYes)
{
    StartAmp();
    DeviceImage& im = ModVar::ImageOf(1);
    // Output 1 (channel 8): band 3 a +4 dB bell, band 0 a +3 dB low shelf, both set by hand;
    // band 5 a +6 dB bell switched off and band 6 a 0 dB bell: neither changes what is heard.
    auto setBand = [&](int band, int type, int hz, int q, int gain) {
        im.setPeqType(8, band, type);
        im.setPeqFrequency(8, band, hz);
        im.setPeqQByte(8, band, q);
        im.setPeqGainByte(8, band, gain);
    };
    setBand(3, 0, 1000, 28, 38);
    setBand(0, 6, 120, 16, 36);
    setBand(5, 0, 5000, 21, 42 | 0x80);
    setBand(6, 0, 8000, 21, 30);
    auto request = [&] {
        StoreRequest r = Request(8, 1);
        r.resetUnused = true;
        r.iir = {{60, 80}, {34, 26}, {10, 12}};
        return r;
    };
    const QString question =
        QStringLiteral("The IIR correction takes PEQ bands you set:\r\n"
                       "Out CH-1 band 1, Lo-Shelving Q (120 Hz, +3.0 dB, Q 0.9): replaced\r\n"
                       "Out CH-1 band 4 (1000 Hz, +4.0 dB, Q 2): switched off\r\n\r\n"
                       "Do you want to replace them?");

    dialogs_->queueAnswer(Dialogs::Answer::No);
    StoreRequest no = request();
    EXPECT_EQ(StoreCorrection(no).outcome, StoreOutcome::Declined);
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text.toStdString(), question.toStdString());
    EXPECT_EQ(Amp().FrameCount(), 0u);
    EXPECT_EQ(im.peqType(8, 0), 6);

    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    StoreRequest yes = request();
    EXPECT_EQ(StoreCorrection(yes).outcome, StoreOutcome::Stored);
    EXPECT_EQ(dialogs_->messages().size(), 2u); // the question, then the success
    EXPECT_EQ(im.peqFrequency(8, 0), 60);
    EXPECT_TRUE(im.peqGainByte(8, 3) & 0x80);

    // The store's own bands are replaced without a word; a band the user then sets is asked about.
    dialogs_->clear();
    StoreRequest again = request();
    EXPECT_EQ(StoreCorrection(again).outcome, StoreOutcome::Stored);
    EXPECT_EQ(dialogs_->transcript().join("|"), "[STORE] Successfully stored");
    im.setPeqGainByte(8, 1, 40);
    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    StoreRequest edited = request();
    EXPECT_EQ(StoreCorrection(edited).outcome, StoreOutcome::Declined);
    ASSERT_FALSE(dialogs_->messages().empty());
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("Out CH-1 band 2 (80 Hz, +5.0 dB, Q"));
}

namespace {

// What one channel of the amplifier plays: its FIR and its PEQ bands as they are in its memory,
// and whether each section is switched off.
struct Heard
{
    std::vector<std::uint8_t> taps;
    std::vector<int> bands;
    bool firOff = false, eqOff = false;
};

Heard HeardOn(const Sim::SimAmp& amp, int channel)
{
    const auto bytes = amp.ReadMemory(ModVar::ImageBaseAddress, DeviceImage::Size);
    const DeviceImage image = ModVar::UnpackDeviceImage(
        std::span<const std::uint8_t, DeviceImage::Size>(bytes.data(), DeviceImage::Size));
    Heard h;
    h.taps = amp.ReadMemory(8192 + 1536 * channel, 1536);
    for (int b = 0; b < DeviceImage::PeqBandCount(channel); ++b)
        for (int v : {image.peqType(channel, b), image.peqFrequency(channel, b), image.peqQByte(channel, b),
                      image.peqGainByte(channel, b)})
            h.bands.push_back(v);
    h.firOff = image.channelBit(ImageSide::FirBypass, channel);
    h.eqOff = image.channelBit(ImageSide::EqBypass, channel);
    return h;
}

} // namespace

TEST_F(AeqStoreTest,
       ALinkCutAtAnyPointLeavesEachChannelPlayingOneCorrectionOrNoneAndOnlyItsChannelsAreReadBack)
{
    // A FIR+IIR store on a paired input (2 with 3), cut after each of its frames in turn.
    const int channel = 2, partner = 3;
    auto request = [&](double peak, std::vector<int> frequencies) {
        taps_.assign(64, 0.0);
        taps_[5] = peak;
        taps_[9] = -0.25;
        StoreRequest r = Request(channel, 2);
        r.resetUnused = true;
        r.iir.Frequency = frequencies;
        r.iir.Gain.assign(frequencies.size(), 36);
        r.iir.Q.assign(frequencies.size(), 10);
        return r;
    };
    // The old correction A stored whole (its bands are the store's, so no question is asked).
    auto storeOld = [&] {
        StartAmp();
        Pair(channel);
        deviceTable().InputCount[1] = 8; // as a connect leaves it: the bands are repeated on the partner
        deviceTable().OutputCount[1] = 8;
        for (int ch : {channel, partner}) {
            SetFirEnabled(1, ch, 0);
            SetIirEnabled(1, ch, 0);
        }
        StoreRequest a = request(0.5, {100, 1000});
        ASSERT_EQ(StoreCorrection(a).outcome, StoreOutcome::Stored);
        dialogs_->clear();
        Amp().ClearFrames();
    };
    storeOld();
    const Heard oldHeard[2] = {HeardOn(Amp(), channel), HeardOn(Amp(), partner)};
    StoreRequest b = request(0.75, {200, 2000, 5000});
    ASSERT_EQ(StoreCorrection(b).outcome, StoreOutcome::Stored);
    const std::size_t frames = Amp().Frames().size();
    const Heard newHeard[2] = {HeardOn(Amp(), channel), HeardOn(Amp(), partner)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(newHeard[i].taps, oldHeard[i].taps);
        ASSERT_NE(newHeard[i].bands, oldHeard[i].bands);
        EXPECT_FALSE(newHeard[i].firOff || newHeard[i].eqOff);
    }
    StopSim();

    for (std::size_t cut = 0; cut < frames; ++cut) {
        SCOPED_TRACE("cut at frame " + std::to_string(cut));
        storeOld();
        Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, -1, 1, 0, static_cast<int>(cut)});
        b = request(0.75, {200, 2000, 5000});
        EXPECT_EQ(StoreCorrection(b).outcome, StoreOutcome::Failed);
        ASSERT_FALSE(deviceTable()[1].Connected);

        // Each section plays the old correction whole, the new one whole, or nothing; a pair never
        // plays the old correction on one channel and the new one on the other.
        std::string played[2];
        for (int i = 0; i < 2; ++i) {
            const Heard h = HeardOn(Amp(), i == 0 ? channel : partner);
            auto which = [&](bool off, auto member) -> std::string {
                if (off)
                    return "-";
                if (h.*member == oldHeard[i].*member)
                    return "A";
                return h.*member == newHeard[i].*member ? "B" : "mixed";
            };
            played[i] = which(h.firOff, &Heard::taps) + which(h.eqOff, &Heard::bands);
            EXPECT_EQ(played[i].find("mixed"), std::string::npos) << played[i];
        }
        const std::string both = played[0] + played[1];
        EXPECT_FALSE(both.find('A') != std::string::npos && both.find('B') != std::string::npos) << both;

        // Told which channels may hold what; their records are unknown until read back.
        EXPECT_EQ(dialogs_->countMessages("Can't Store. The amplifier stopped answering during the store."),
                  1);
        EXPECT_FALSE(dialogs_->sawMessage("Successfully stored"));
        const std::uint16_t unknown = unknownChannels().bits[1];
        EXPECT_TRUE(unknown & 1u << channel);
        if (!(unknown & 1u << partner)) {
            EXPECT_EQ(played[1], "AA");
        }
        // Either connect mode reads them back (a load would write the records over the amplifier);
        // a load reads back those channels alone and loads the rest, so an edit made off-line to
        // another channel reaches the amplifier, where a read replaces it.
        const bool load = cut % 2 != 0;
        const auto ampGain = [&] {
            const auto bytes = Amp().ReadMemory(ModVar::ImageBaseAddress, DeviceImage::Size);
            return ModVar::UnpackDeviceImage(
                       std::span<const std::uint8_t, DeviceImage::Size>(bytes.data(), DeviceImage::Size))
                .channelByte(ImageSide::Gain, 6);
        };
        const std::uint8_t before = ampGain();
        const std::uint8_t edited = static_cast<std::uint8_t>(before > 0 ? before - 1 : before + 1);
        ModVar::ImageOf(1).channelByte(ImageSide::Gain, 6) = edited;
        ASSERT_TRUE(ModConnect::SendConnectDevice(1, load ? ModConnect::ConnectMode::Load
                                                          : ModConnect::ConnectMode::Read));
        EXPECT_EQ(unknownChannels().bits[1], 0);
        EXPECT_EQ(ampGain(), load ? edited : before);
        EXPECT_EQ(ModVar::ImageOf(1).channelByte(ImageSide::Gain, 6), load ? edited : before);
        for (int ch : {channel, partner}) {
            const Heard h = HeardOn(Amp(), ch);
            const auto table = ModVar::FirTapsToBytes(std::vector<std::int32_t>(
                ModVar::RecordOf(1).FirTable.begin(), ModVar::RecordOf(1).FirTable.end()));
            std::vector<std::uint8_t> hostTaps;
            for (int t = 0; t < 512; ++t)
                for (int k = 0; k < 3; ++k)
                    hostTaps.push_back(table[static_cast<std::size_t>(3 * (16 * t + ch) + k)]);
            EXPECT_EQ(hostTaps, h.taps) << ch;
            EXPECT_EQ(ModVar::ImageOf(1).channelBit(ImageSide::FirBypass, ch), h.firOff);
            EXPECT_EQ(ModVar::ImageOf(1).channelBit(ImageSide::EqBypass, ch), h.eqOff);
            for (int band = 0; band < 12; ++band)
                EXPECT_EQ(ModVar::ImageOf(1).peqGainByte(ch, band),
                          h.bands[static_cast<std::size_t>(4 * band + 3)]);
        }
        StopSim();
        deviceTable()[1].Connected = false;
    }
}

namespace {

// The channels whose FIR tables the amplifier was asked to read.
std::set<int> FirChannelsRead(const Sim::SimAmp& amp)
{
    std::set<int> channels;
    for (const auto& f : amp.Frames(CmdMemoryRead)) {
        const int at = f.d(1) << 16 | f.d(2) << 8 | f.d(3);
        if (at >= 8192 && at < 8192 + 1536 * 16)
            channels.insert((at - 8192) / 1536);
    }
    return channels;
}

} // namespace

// The marks of a cut store are kept with the session files: after the program was closed and started
// again (every table afresh, new link objects, the session files read), a load reads those channels
// back from the amplifier before loading the rest, as the cut message promised.
TEST_F(AeqStoreTest, TheReadBackACutStorePromisesHappensAfterARestart)
{
    const int channel = 2, partner = 3;
    StartAmp();
    Pair(channel);
    deviceTable().InputCount[1] = 8;
    deviceTable().OutputCount[1] = 8;
    auto request = [&](double peak, std::vector<int> frequencies) {
        taps_.assign(64, 0.0);
        taps_[5] = peak;
        StoreRequest r = Request(channel, 2);
        r.resetUnused = true;
        r.iir.Frequency = frequencies;
        r.iir.Gain.assign(frequencies.size(), 36);
        r.iir.Q.assign(frequencies.size(), 10);
        return r;
    };
    StoreRequest a = request(0.5, {100, 1000});
    ASSERT_EQ(StoreCorrection(a).outcome, StoreOutcome::Stored);
    // Cut early, with the channels' FIR and EQ switched off in the amplifier: the records no longer
    // hold what it holds, and a load of them would write over it.
    Amp().ClearFrames();
    Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, -1, 1, 0, 4});
    StoreRequest b = request(0.75, {200, 2000, 5000});
    ASSERT_EQ(StoreCorrection(b).outcome, StoreOutcome::Failed);
    ASSERT_EQ(dialogs_->countMessages("these channels are read back from it"), 1);
    ASSERT_EQ(dialogs_->countMessages("could not be written"), 0);
    const std::uint16_t marked = unknownChannels().bits[1];
    ASSERT_TRUE(marked & 1u << channel);
    const Heard cutHeard[2] = {HeardOn(Amp(), channel), HeardOn(Amp(), partner)};

    // Closed: the exit road writes the session files. Started again: nothing of the old run is left
    // in memory.
    ASSERT_TRUE(ModProject::SaveSession());
    ResetProgramState();
    tcp_ = std::make_unique<TcpLink>();
    tcp_->Init();
    usb_ = std::make_unique<UsbLink>();
    ModRxTx::links() = {tcp_.get(), usb_.get()};
    ASSERT_TRUE(ModProject::LoadSession());
    ASSERT_TRUE(deviceTable()[1].Used);
    EXPECT_EQ(unknownChannels().bits[1], marked);

    Amp().ClearFrames();
    ASSERT_TRUE(ModConnect::SendConnectDevice(1, ModConnect::ConnectMode::Load));
    std::set<int> expected;
    for (int c = 0; c < 16; ++c)
        if (marked & 1u << c)
            expected.insert(c);
    EXPECT_EQ(FirChannelsRead(Amp()), expected);
    // The records took what the amplifier holds, and the load wrote that back, not the records of
    // before the cut.
    for (int i = 0; i < 2; ++i) {
        const int ch = i == 0 ? channel : partner;
        SCOPED_TRACE(ch);
        const Heard h = HeardOn(Amp(), ch);
        EXPECT_EQ(h.taps, cutHeard[i].taps);
        EXPECT_EQ(h.bands, cutHeard[i].bands);
        EXPECT_EQ(h.firOff, cutHeard[i].firOff);
        EXPECT_EQ(h.eqOff, cutHeard[i].eqOff);
    }
    // Read back once: the marks are gone, in memory and on disk.
    EXPECT_EQ(unknownChannels().bits[1], 0);
    EXPECT_FALSE(std::filesystem::exists(home_.path() / "UnknownChannels.tmp"));
    ResetProgramState();
    ModProject::LoadSession();
    EXPECT_EQ(unknownChannels().bits[1], 0);
}

// When the marks cannot be kept on disk, the cut message says so and why.
TEST_F(AeqStoreTest, ACutStoreSaysWhenItsMarksCannotBeKept)
{
    StartAmp();
    std::filesystem::create_directories(home_.path() / "UnknownChannels.tmp" / "kept");
    taps_.assign(64, 0.0);
    taps_[5] = 0.5;
    Amp().SetFault(Sim::Fault{Sim::FaultKind::DropConnection, CmdMemoryWrite, 1, 0, 6});
    StoreRequest r = Request(2, 0);
    ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Failed);
    EXPECT_EQ(dialogs_->countMessages("The list of these channels could not be written: cannot replace"), 1)
        << dialogs_->transcript().join("|").toStdString();
    EXPECT_TRUE(unknownChannels().bits[1] & 1u << 2);
}

// The print a store would leave, worked out from a correction file's tap words and band codes, is
// the print the AEQ page's store of the engine's taps and bands left: for each correction type, a
// scaled input FIR, unused bands switched off, bands taken by a group skipped. Another correction
// gives another print, and nothing is sent or changed by working it out.
TEST_F(AeqStoreTest, ThePrintWorkedOutFromAFileIsThatOfTheStoreItCameFrom)
{
    struct Case
    {
        const char* what;
        int channel, type;
        double peak;
        bool resetUnused;
        int lockedBands;
    };
    const Case cases[] = {
        {"FIR+IIR into an input", 2, 2, 0.8, false, 0},
        {"a FIR over full scale, scaled", 3, 0, 9.0, false, 0},
        {"IIR with the unused bands off", 4, 1, 0.8, true, 0},
        {"FIR+IIR beside bands of a group", 5, 2, 0.8, true, 3},
        {"FIR+IIR into an output: its FIR locked", 9, 2, 0.8, false, 0},
    };
    StartAmp();
    SetXover(9, 0);
    ModVar::SettingsOf(1).setGroupPeqMask(5, 0b0000'0000'0101'0010);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taps_.assign(96, 0.0);
        taps_[0] = c.peak;
        taps_[5] = -0.3;
        taps_[40] = 0.01;
        const std::vector<double> designed = taps_;
        StoreRequest r = Request(c.channel, c.type);
        r.resetUnused = c.resetUnused;
        r.access.LockedPeqCount = c.lockedBands;
        r.iir = {{150, 900, 5000}, {22, 38, 31}, {12, 30, 44}};
        ASSERT_EQ(StoreCorrection(r).outcome, StoreOutcome::Stored);
        const std::uint32_t print = CorrectionPrint(1, c.channel);

        // The file written of it: the engine's taps as words, the bands as codes.
        const AeqImage::Bands bands{r.iir.Frequency, r.iir.Gain, r.iir.Q};
        const auto image = AeqImage::Parse(AeqImage::Build(c.type, designed, bands, 7, {}));
        ASSERT_TRUE(image);
        StoreRequest fromFile;
        fromFile.device = 1;
        fromFile.channel = c.channel;
        fromFile.correctionType = c.type;
        fromFile.listenPage = true;
        fromFile.resetUnused = c.resetUnused;
        fromFile.access.LockedPeqCount = c.lockedBands;
        fromFile.listenWords = image->tapWords;
        fromFile.iir = {image->bands.Frequency, image->bands.Gain, image->bands.Q};
        const auto frames = Amp().FrameCount();
        EXPECT_EQ(PrintAfterStore(fromFile), print);
        EXPECT_EQ(CorrectionPrint(1, c.channel), print);
        EXPECT_EQ(Amp().FrameCount(), frames);

        if (c.type != 0) {
            StoreRequest other = fromFile;
            other.iir.Gain[1] += 2;
            EXPECT_NE(PrintAfterStore(other), print);
        }
        if (c.type != 1 && c.channel < 8) {
            StoreRequest other = fromFile;
            other.listenWords[5] ^= 1;
            EXPECT_NE(PrintAfterStore(other), print);
        }
    }
}
