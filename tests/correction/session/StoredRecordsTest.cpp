// The record of what was stored into each channel against simulated amplifiers: a fleet's records
// kept and brought back, a store that keeps every other channel's record, the last version's record
// taken over, a record tied to the correction it carries and to its amplifier, refused records kept
// aside, and the bands the stores wrote known again after a restart.
#include "tests/link/LinkTestSupport.h"

#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/FileBytes.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqImage.h"
#include "correction/files/StoredRecordFile.h"
#include "correction/files/StoredRecordFileV1.h"
#include "correction/session/ModAEQSession.h"
#include "correction/session/StoredRecords.h"
#include "correction/store/ModAEQDevice.h"
#include "platform/ParameterCodec.h"
#include "tests/correction/support/StoredRecordV1Bytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using synth::StoredRecordV1Bytes;

namespace {

namespace fs = std::filesystem;
using StoredRecordFile::Entry;

constexpr std::size_t kSmallIr = 1000;
// Five of these make more than the 256 MiB the last version read back of its one record file.
constexpr std::size_t kLargeIr = 2'300'000;

// A correction file of type FIR+IIR (unless told) whose taps and bands differ with seed, and whose
// response has irPoints points (what makes a file large).
std::vector<std::uint8_t> CorrectionFile(int seed, std::size_t irPoints = kSmallIr, int type = 2,
                                         int model = 0)
{
    std::vector<double> taps(64, 0.0);
    taps[0] = 0.5 + 0.001 * (seed % 400);
    taps[1 + seed % 50] = -0.25;
    const AeqImage::Bands bands{{100 + seed % 900, 2000, 8000}, {20 + seed % 20, 34, 28}, {10, 20, 30}};
    AeqCorrectionFile::Contents c;
    c.EncodedImage = ParameterCodec::Encode(AeqImage::Build(type, taps, bands, model, {5, 3, 2024, 9, 7}));
    c.Design.Settings.CorrectionType = type;
    c.Ir.FreqAxis.resize(irPoints);
    for (std::size_t i = 0; i < irPoints; ++i)
        c.Ir.FreqAxis[i] = 24000.0 * static_cast<double>(i) / static_cast<double>(irPoints);
    c.Ir.ValuesA.assign(irPoints, -1.0);
    c.Ir.ValuesB.assign(irPoints, 0.0);
    c.Ir.Name = "room";
    return AeqCorrectionFile::Encode(c);
}

std::uintmax_t FolderBytes(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& f : fs::directory_iterator(folder))
        total += f.file_size();
    return total;
}

} // namespace

class StoredRecordsTest : public LinkTest
{
  protected:
    // `count` simulated amplifiers in slots 1.., each on-line with its unique id, its factory image
    // with every FIR a unit impulse; no store remembered.
    void StartAmps(int count)
    {
        StartSim(count, TcpAmp());
        for (int slot = 1; slot <= count; ++slot) {
            ConnectTcp(slot, static_cast<std::size_t>(slot - 1));
            deviceTable()[slot].UniqueId = Amp(static_cast<std::size_t>(slot - 1)).UniqueIdText();
            ModDevice::InitNewDevice(slot);
        }
        Warning::state().DontAskAeqLoad = 1;
        ModAEQDevice::storedBands().reset();
    }

    // Stores the file into the channel as the LISTEN page stores a file; true when it went in.
    bool StoreFile(int device, int channel, const std::vector<std::uint8_t>& file)
    {
        AeqCorrectionFile::Contents c;
        std::string why;
        if (AeqCorrectionFile::Decode(file, c, &why) != AeqCorrectionFile::ReadResult::Ok)
            return false;
        const auto image = ModAEQSession::ImageOf(c, why);
        if (!image)
            return false;
        ModAEQDevice::StoreRequest r;
        r.device = device;
        r.channel = channel;
        r.correctionType = c.Design.Settings.CorrectionType;
        r.listenPage = true;
        r.resetUnused = c.Design.ResetUnusedFilters;
        r.listenWords = image->tapWords;
        r.iir = {image->bands.Frequency, image->bands.Gain, image->bands.Q};
        return ModAEQDevice::StoreCorrection(r).outcome == ModAEQDevice::StoreOutcome::Stored;
    }

    // Stores the file and keeps its record, as a STORE does.
    bool StoreAndKeep(int device, int channel, const std::vector<std::uint8_t>& file)
    {
        if (!StoreFile(device, channel, file))
            return false;
        StoredCorrection record;
        record.Device = device;
        record.Channel = channel;
        record.File = file;
        std::string error;
        const bool kept = StoredRecords::Keep(folder_.path(), record, &error);
        EXPECT_TRUE(kept) << error;
        return kept;
    }

    std::optional<StoredCorrection> Restore(int device, int channel, std::string* problem = nullptr)
    {
        return StoredRecords::Restore(folder_.path(), device, channel, {}, problem);
    }

    TempFolder folder_{"stored-records"};
};

// A fleet of 32 amplifiers of 16 channels, every channel stored into; the records together are
// larger than the last version's one file could be read back. After a restart one more STORE, and
// every channel's record is brought back: the stored one's new, the 511 others' as they were.
TEST_F(StoredRecordsTest, RecordsOf512ChannelsAreKeptAndBroughtBackAcrossAStore)
{
    StartAmps(32);
    const auto seedOf = [](int slot, int ch) { return (slot - 1) * 16 + ch; };
    std::vector<std::vector<std::uint8_t>> files(512);
    int stored = 0;
    for (int slot = 1; slot <= 32; ++slot)
        for (int ch = 0; ch < 16; ++ch) {
            const int seed = seedOf(slot, ch);
            files[static_cast<std::size_t>(seed)] = CorrectionFile(seed, seed >= 507 ? kLargeIr : kSmallIr);
            stored += StoreAndKeep(slot, ch, files[static_cast<std::size_t>(seed)]) ? 1 : 0;
        }
    ASSERT_EQ(stored, 512) << dialogs_->transcript().join("|").toStdString();
    EXPECT_GT(FolderBytes(StoredRecordFile::FolderOf(folder_.path())), 256u << 20);

    // A restart, and a STORE of another correction into slot 5, channel 3.
    ModAEQDevice::storedBands().reset();
    files[static_cast<std::size_t>(seedOf(5, 3))] = CorrectionFile(9000);
    ASSERT_TRUE(StoreAndKeep(5, 3, files[static_cast<std::size_t>(seedOf(5, 3))]));

    int broughtBack = 0;
    std::string problems;
    for (int slot = 1; slot <= 32; ++slot)
        for (int ch = 0; ch < 16; ++ch) {
            std::string problem;
            const auto record = Restore(slot, ch, &problem);
            problems += problem;
            if (record && record->Device == slot && record->Channel == ch &&
                record->File == files[static_cast<std::size_t>(seedOf(slot, ch))])
                ++broughtBack;
        }
    EXPECT_EQ(broughtBack, 512);
    EXPECT_EQ(problems, "");
}

// The last version kept every channel in one file, which it wrote larger than it read back. The
// next STORE into another channel takes every record of it over, keeps its own beside them, and the
// old file goes; an opening then brings each back.
TEST_F(StoredRecordsTest, AStoreKeepsEveryOtherChannelsRecordOfTheLastVersion)
{
    StartAmps(1);
    std::vector<Entry> old;
    for (int ch : {0, 1, 2, 8, 9}) {
        std::vector<std::uint8_t> file = CorrectionFile(ch, kLargeIr);
        ASSERT_TRUE(StoreFile(1, ch, file));
        old.push_back({1,
                       ch,
                       deviceTable()[1].UniqueId,
                       deviceTable()[1].ModelType,
                       ModAEQDevice::CorrectionPrint(1, ch),
                       {},
                       std::move(file)});
    }
    const fs::path oldFile = StoredRecordFileV1::PathOf(folder_.path());
    fs::create_directories(oldFile.parent_path());
    {
        const std::vector<std::uint8_t> bytes = StoredRecordV1Bytes(old);
        ASSERT_GT(bytes.size(), 256u << 20);
        ASSERT_TRUE(FileBytes::WriteAtomically(oldFile, bytes));
    }

    const std::vector<std::uint8_t> mine = CorrectionFile(77);
    ASSERT_TRUE(StoreAndKeep(1, 4, mine));
    EXPECT_FALSE(fs::exists(oldFile));
    for (const Entry& e : old) {
        SCOPED_TRACE(e.Channel);
        std::string problem;
        const auto record = Restore(1, e.Channel, &problem);
        ASSERT_TRUE(record) << problem;
        EXPECT_TRUE(record->File == e.Correction);
        EXPECT_EQ(problem, "");
    }
    const auto record = Restore(1, 4);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->File, mine);
}

// The last version's file is taken over once, at the first opening: a channel stored into since
// keeps its own newer record. A damaged one is refused with its reason and kept aside, a second
// one beside the first.
TEST_F(StoredRecordsTest, TheLastVersionsRecordIsTakenOverOnceOrKeptAside)
{
    StartAmps(1);
    const std::vector<std::uint8_t> a = CorrectionFile(1), b = CorrectionFile(2), newer = CorrectionFile(3);
    ASSERT_TRUE(StoreFile(1, 0, a));
    const Entry ea{
        1,  0, deviceTable()[1].UniqueId, deviceTable()[1].ModelType, ModAEQDevice::CorrectionPrint(1, 0),
        {}, a};
    ASSERT_TRUE(StoreFile(1, 1, b));
    const Entry eb{
        1,  1, deviceTable()[1].UniqueId, deviceTable()[1].ModelType, ModAEQDevice::CorrectionPrint(1, 1),
        {}, b};
    const fs::path oldFile = StoredRecordFileV1::PathOf(folder_.path());
    fs::create_directories(oldFile.parent_path());
    ASSERT_TRUE(FileBytes::WriteAtomically(oldFile, StoredRecordV1Bytes({ea, eb})));
    ASSERT_TRUE(StoreAndKeep(1, 1, newer));
    EXPECT_FALSE(fs::exists(oldFile));
    std::string problem;
    auto record = Restore(1, 0, &problem);
    ASSERT_TRUE(record) << problem;
    EXPECT_EQ(record->File, a);
    record = Restore(1, 1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->File, newer);

    for (const char* aside : {"Stored.damaged", "Stored-2.damaged"}) {
        SCOPED_TRACE(aside);
        auto bytes = StoredRecordV1Bytes({ea});
        bytes[20] ^= 0x10;
        ASSERT_TRUE(FileBytes::WriteAtomically(oldFile, bytes));
        problem.clear();
        record = Restore(1, 0, &problem);
        EXPECT_EQ(problem,
                  "The record of the corrections stored into the amplifier channels (Tmp\\Stored.tmp) "
                  "is refused: its check sum does not match: the file is damaged.\r\nIt is kept as Tmp\\" +
                      std::string(aside) +
                      "; the LISTEN page does not know what a channel holds until the next STORE "
                      "into it.");
        EXPECT_EQ(FileBytes::ReadWhole(oldFile.parent_path() / aside), bytes);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->File, a);
    }
    EXPECT_FALSE(fs::exists(oldFile));
}

// A record comes back only for the amplifier it went into (its model and its id: a record without
// an id belongs to no amplifier) and only while the channel holds what a store of the record's own
// taps and bands writes, as it did right after the store.
TEST_F(StoredRecordsTest, ARecordIsBroughtBackOnlyForTheCorrectionItCarries)
{
    StartAmps(1);
    const std::string id = deviceTable()[1].UniqueId;
    ASSERT_FALSE(id.empty());
    const int model = deviceTable()[1].ModelType;
    const std::vector<std::uint8_t> stored = CorrectionFile(10), other = CorrectionFile(11);
    ASSERT_TRUE(StoreFile(1, 2, stored));
    const std::uint32_t print = ModAEQDevice::CorrectionPrint(1, 2);
    // Channel 5 is as the factory left it, like every channel of every factory amplifier.
    const std::uint32_t factory = ModAEQDevice::CorrectionPrint(1, 5);
    ASSERT_EQ(factory, ModAEQDevice::CorrectionPrint(1, 6));
    // An IIR correction stored over the FIR+IIR one of channel 3: the channel keeps its FIR taps.
    ASSERT_TRUE(StoreFile(1, 3, stored));
    const std::vector<std::uint8_t> iir = CorrectionFile(12, kSmallIr, 1);
    ASSERT_TRUE(StoreFile(1, 3, iir));

    struct Case
    {
        const char* what;
        Entry entry;
        bool broughtBack;
    };
    const Case cases[] = {
        {"the record a store keeps", {1, 2, id, model, print, {}, stored}, true},
        {"the channel's print, another correction", {1, 2, id, model, print, {}, other}, false},
        {"a factory channel's print, no id, a correction", {1, 5, "", model, factory, {}, stored}, false},
        {"a factory channel's print, its id, a correction", {1, 5, id, model, factory, {}, stored}, false},
        {"the channel's own correction, no id", {1, 2, "", model, print, {}, stored}, false},
        {"another amplifier's id", {1, 2, "5A5241000009", model, print, {}, stored}, false},
        {"another model", {1, 2, id, model + 1, print, {}, stored}, false},
        {"a print from before a change", {1, 2, id, model, print ^ 1, {}, stored}, false},
        {"an IIR correction beside the FIR it left",
         {1, 3, id, model, ModAEQDevice::CorrectionPrint(1, 3), {}, iir},
         true},
        {"the FIR+IIR correction the IIR one replaced",
         {1, 3, id, model, ModAEQDevice::CorrectionPrint(1, 3), {}, stored},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoredRecordFile::Write(folder_.path(), c.entry));
        std::string problem;
        const auto record = Restore(c.entry.Device, c.entry.Channel, &problem);
        EXPECT_EQ(record.has_value(), c.broughtBack);
        EXPECT_EQ(problem, "");
        ASSERT_TRUE(StoredRecordFile::Remove(folder_.path(), c.entry.Device, c.entry.Channel));
    }
}

// A damaged record is refused with its reason and the file named; the next STORE into the channel
// keeps it aside and starts a new record, and a second damaged one goes beside the first.
TEST_F(StoredRecordsTest, ARefusedRecordIsSaidAndKeptAsideByTheNextStore)
{
    StartAmps(1);
    const std::vector<std::uint8_t> file = CorrectionFile(20);
    const fs::path path = StoredRecordFile::PathOf(folder_.path(), 1, 2);
    for (const char* aside : {"01-02.damaged", "01-02-2.damaged"}) {
        SCOPED_TRACE(aside);
        ASSERT_TRUE(StoreAndKeep(1, 2, file));
        auto bytes = *FileBytes::ReadWhole(path);
        bytes[40] ^= 0x5A;
        ASSERT_TRUE(FileBytes::WriteAtomically(path, bytes));
        std::string problem;
        EXPECT_FALSE(Restore(1, 2, &problem));
        EXPECT_EQ(problem,
                  "The record of what was stored into Inp CH-C (Tmp\\Stored\\01-02.tmp) is refused: its "
                  "check sum does not match: the file is damaged.\r\nThe LISTEN page does not know "
                  "what this channel holds; the next STORE into it keeps the refused file aside and "
                  "starts a new record.");
        ASSERT_TRUE(StoreAndKeep(1, 2, file));
        EXPECT_EQ(FileBytes::ReadWhole(path.parent_path() / aside), bytes);
        EXPECT_TRUE(Restore(1, 2));
    }
}

// The bands a store wrote are known again after a restart, from the record, for the channel and the
// channel its bands are repeated on, while this run has not stored into them; a band set by hand
// since is the user's. A store of another file drops the correction and keeps its bands.
TEST_F(StoredRecordsTest, TheBandsAStoreWroteAreKnownAgainAfterARestart)
{
    StartAmps(1);
    ModVar::RecordOf(1).LinkStates[2] = 2;
    ModVar::RecordOf(1).LinkStates[3] = 2;
    const std::vector<int> bands = ModAEQDevice::IirTargetBands(1, 2, {});
    ASSERT_TRUE(StoreAndKeep(1, 2, CorrectionFile(33)));
    const auto asked = [&] { return ModAEQDevice::OwnBandsChanged(1, 2, bands, 3, false); };
    ASSERT_TRUE(asked().empty());

    ModAEQDevice::storedBands().reset();
    EXPECT_EQ(asked().size(), 6u); // the three bells on the channel and on its partner
    ASSERT_TRUE(Restore(1, 2));
    EXPECT_TRUE(asked().empty());

    // Band 2 set by hand: the channel no longer plays the record as stored, the band is the user's,
    // the other bells are still the store's.
    DeviceImage& image = ModVar::ImageOf(1);
    image.setPeqGainByte(2, 1, 44);
    ModAEQDevice::storedBands().reset();
    EXPECT_FALSE(Restore(1, 2));
    EXPECT_EQ(asked(), std::vector<std::string>{"Inp CH-C band 2 (2000 Hz, +7.0 dB, Q 1.26): replaced"});

    // Another file stored from LISTEN: its correction is not the record's, its bands are the store's.
    ASSERT_TRUE(StoreFile(1, 2, CorrectionFile(34)));
    ASSERT_TRUE(StoredRecords::Forget(folder_.path(), 1, 2));
    ModAEQDevice::storedBands().reset();
    EXPECT_FALSE(Restore(1, 2));
    EXPECT_TRUE(asked().empty());
    Entry kept;
    ASSERT_EQ(StoredRecordFile::Read(folder_.path(), 1, 2, kept), StoredRecordFile::ReadResult::Ok);
    EXPECT_TRUE(kept.Correction.empty());
    EXPECT_EQ(kept.OwnBands.size(), 24u); // every band the store may write, on both channels
}

// A record the last version kept carries no bands. While the channel holds its correction, the bands
// its store wrote are the wizard's own again after a restart, on the channel and on the channel its
// bands are repeated on; a band set by hand on that one since is still the user's.
TEST_F(StoredRecordsTest, TheLastVersionsRecordMakesItsOwnBandsKnownWhileTheChannelHoldsIt)
{
    StartAmps(1);
    ModVar::RecordOf(1).LinkStates[2] = 2;
    ModVar::RecordOf(1).LinkStates[3] = 2;
    const std::vector<int> bands = ModAEQDevice::IirTargetBands(1, 2, {});
    std::vector<std::uint8_t> file = CorrectionFile(33);
    ASSERT_TRUE(StoreFile(1, 2, file));
    const Entry old{1,
                    2,
                    deviceTable()[1].UniqueId,
                    deviceTable()[1].ModelType,
                    ModAEQDevice::CorrectionPrint(1, 2),
                    {},
                    std::move(file)};
    const fs::path oldFile = StoredRecordFileV1::PathOf(folder_.path());
    fs::create_directories(oldFile.parent_path());
    ASSERT_TRUE(FileBytes::WriteAtomically(oldFile, StoredRecordV1Bytes({old})));
    const auto asked = [&] { return ModAEQDevice::OwnBandsChanged(1, 2, bands, 3, false); };

    ModAEQDevice::storedBands().reset();
    EXPECT_EQ(asked().size(), 6u);
    std::string problem;
    ASSERT_TRUE(Restore(1, 2, &problem)) << problem;
    EXPECT_FALSE(fs::exists(oldFile));
    EXPECT_TRUE(asked().empty());

    ModVar::ImageOf(1).setPeqGainByte(3, 1, 44);
    ModAEQDevice::storedBands().reset();
    ASSERT_TRUE(Restore(1, 2));
    EXPECT_EQ(asked(), std::vector<std::string>{"Inp CH-D band 2 (2000 Hz, +7.0 dB, Q 1.26): replaced"});
}
