// The corpus of damaged and unusual files under fixtures/correction/damaged, run through every
// correction reader: each is refused with its reason and nothing changed, or accepted and
// designing finite, bounded taps.
#include "core/FileBytes.h"
#include "correction/engine/Design.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqImage.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/files/IrImport.h"
#include "correction/files/TargetPresetFile.h"
#include "tests/correction/files/ResponseCorpus.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

namespace {

std::string Damaged(const std::string& name)
{
    return "correction/damaged/" + name;
}

// What a response file gives through the reader of its ending, and why it was refused.
std::optional<IrFiles::IrResponse> ReadResponse(const std::string& name, std::string& why)
{
    const auto bytes = ReadFixture(Damaged(name));
    // The reader is picked by the last three characters of the name, so every name needs at least
    // three; "txt" goes to the text parser, "air" to the file decoder with its version required,
    // and anything else to the raw sample parser.
    const std::string ending = name.substr(name.size() - 3);
    if (ending == "txt")
        return IrFiles::ParseTextIr(bytes, &why);
    if (ending == "air")
        return IrFiles::DecodeIrFile(bytes, IrFiles::VersionCheck::Required, &why);
    // An accepted raw file yields an empty response, whose outcome in ResponseFiles then rests on
    // ResponseProblem; every raw case in the corpus carries a reason.
    const auto raw = IrFiles::ParseRawIr(bytes, &why);
    if (!raw)
        return std::nullopt;
    return IrFiles::IrResponse{}; // raw files refused here never reach the analysis
}

// The design from an accepted response: FIR taps present, finite and bounded.
void ExpectFiniteBoundedTaps(const IrFiles::IrResponse& ir)
{
    aeq::DesignInput in;
    // The design sees only the frequency axis and the two value arrays; the response's name is not
    // passed on.
    in.Ir = std::make_shared<aeq::IrArrays>(aeq::IrArrays{ir.freqAxis, ir.valuesA, ir.valuesB});
    const auto r = aeq::ComputeDesign(in);
    // A null result counts as cancelled. Because this helper returns void, a failed ASSERT here
    // returns from the helper alone, and the calling test carries on with its next case.
    ASSERT_TRUE(r && r->Error.empty()) << (r ? r->Error : "cancelled");
    ASSERT_TRUE(r->Correction);
    const auto& taps = r->Correction->FirTaps;
    ASSERT_FALSE(taps.empty());
    for (double t : taps)
        ASSERT_TRUE(std::isfinite(t) && std::fabs(t) < 100) << t;
    // Type 0 is a FIR form in TheImageRefusesTapsItCannotCarry, so an empty reason means the image
    // builder would take these taps as they are.
    EXPECT_TRUE(AeqImage::TapsProblem(0, taps).empty());
}

} // namespace

TEST(DamagedCorpus, ResponseFiles)
{
    // The constexpr array is copied into a vector so that it compares directly with freqAxis.
    const std::vector<double> forms(std::begin(ResponseCorpus::AcceptedFrequencies),
                                    std::end(ResponseCorpus::AcceptedFrequencies));
    for (const ResponseCorpus::Case& c : ResponseCorpus::Cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        auto ir = ReadResponse(c.file, why);
        // The reader's own reason comes first; ResponseProblem is asked only when the reader
        // accepted without a reason, so either stage's refusal is what gets compared with the
        // case.
        if (ir && why.empty())
            why = IrFiles::ResponseProblem(*ir);
        // For a refused case only the text is checked, since the reader may still have returned a
        // response that ResponseProblem then refused.
        if (c.reason) {
            EXPECT_EQ(why, c.reason);
            continue;
        }
        ASSERT_TRUE(ir) << why;
        EXPECT_EQ(why, "");
        EXPECT_EQ(ir->freqAxis, forms);
        // Every accepted file in the corpus holds these same four points, whatever its separators,
        // decimal marks or line ends.
        EXPECT_EQ(ir->valuesA, (std::vector<double>{-3.5, -2, -1, 1.25}));
        EXPECT_EQ(ir->valuesB, (std::vector<double>{10.25, 8, -45.5, -90}));
        ExpectFiniteBoundedTaps(*ir);
    }
}

TEST(DamagedCorpus, Presets)
{
    struct Case
    {
        const char* file;
        bool target;
        const char* reason;
    };
    // The true/false flag chooses the target form, checked for slope, or the post form, checked
    // for gain and Q. Numbers appear in the reason as the reader prints them, so "1e308" in the
    // file reads back as "1e+308".
    const Case cases[] = {
        {"target-slope-1e308.txt", true, "line 3: slope 1e+308 is outside -100..100"},
        {"target-slope-minus-7.7e18.txt", true, "line 3: slope -7.7e+18 is outside -100..100"},
        {"target-slope-nan.txt", true, "line 3: \"nan\" is not a number"},
        {"post-gain-1e308.txt", false, "line 2: gain 1e+308 is outside -15..15"},
        {"post-q-inf.txt", false, "line 2: \"inf\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        EXPECT_FALSE(TargetPresetFile::Read(FixturePath(Damaged(c.file)), c.target, false, 2, &why));
        EXPECT_EQ(why, c.reason);
    }
}

TEST(DamagedCorpus, StateFiles)
{
    using AeqStateFiles::File;
    struct Case
    {
        const char* file;
        File kind;
        const char* reason;
    };
    // Each reason gives the value the file held and the range that refused it.
    const Case cases[] = {
        {"Param-junk.tmp", File::Param, "mode -1 is outside 0..1"},
        {"Param-mode-7.tmp", File::Param, "mode 7 is outside 0..1"},
        {"AeqFir-taps.tmp", File::AeqFir, "FIR taps -358524913 is outside 1..4096"},
        {"AeqFir-latency.tmp", File::AeqFir, "FIR latency -5 is outside 0..85.33333333"},
        {"IrCutParam-taper-negative.tmp", File::IrCutParam, "taper -1000000000 is outside 0..100"},
        {"IrCutParam-taper-100000.tmp", File::IrCutParam, "taper 100000 is outside 0..100"},
        {"AeqIir-count.tmp", File::AeqIir, "IIR filter count 264666420 is outside 0..50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AeqStateFiles::StateData data;
        const AeqStateFiles::StateData before = data;
        std::string why;
        EXPECT_FALSE(AeqStateFiles::Decode(c.kind, ReadFixture(Damaged(c.file)), data, &why));
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(data.Settings, before.Settings);
    }
}

TEST(DamagedCorpus, CorrectionFiles)
{
    struct Case
    {
        const char* file;
        const char* reason; // nullptr: read (the loaders may still refuse its response)
    };
    const Case cases[] = {
        {"room-trailing.aeq", nullptr}, // an uncut file: what follows its records is not read
        {"room-damaged.aeq", "the check sum does not match the contents: the file is damaged"},
        {"room-repeated-frequency.aeq", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AeqCorrectionFile::Contents contents;
        // "kept" is a marker: after a refusal the name must still read "kept", showing Decode
        // wrote nothing into contents.
        contents.Ir.Name = "kept";
        std::string why;
        const auto result = AeqCorrectionFile::Decode(ReadFixture(Damaged(c.file)), contents, &why);
        if (c.reason) {
            EXPECT_EQ(result, AeqCorrectionFile::ReadResult::Broken);
            // Only a substring match is needed, so the full message may carry more text around the
            // reason.
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_EQ(contents.Ir.Name, "kept");
            continue;
        }
        ASSERT_EQ(result, AeqCorrectionFile::ReadResult::Ok) << why;
        const auto& ir = contents.Ir;
        // Both accepted files decode; only the repeated-frequency one then fails ResponseProblem,
        // because its second point repeats 0 Hz.
        EXPECT_EQ(IrFiles::ResponseProblem({ir.FreqAxis, ir.ValuesA, ir.ValuesB, {}}),
                  std::string(c.file) == "room-trailing.aeq"
                      ? ""
                      : "point 2: frequency 0 Hz is not above the previous point's 0 Hz");
    }
}

TEST(DamagedCorpus, TheImageRefusesTapsItCannotCarry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        int type;
        std::vector<double> taps;
        const char* reason;
    };
    // Reasons number taps from 1. The first of 512 NaNs is tap 1, and the infinity at index 1 is
    // tap 2. Types 0 and 2 need taps, while type 1 takes none.
    const Case cases[] = {
        {0, std::vector<double>(512, nan), "FIR tap 1 is not a finite number"},
        {2, {0.5, std::numeric_limits<double>::infinity()}, "FIR tap 2 is not a finite number"},
        {0, {}, "the FIR design holds no taps"},
        {2, {}, "the FIR design holds no taps"},
        {1, {}, ""}, // an IIR correction carries no taps
    };
    for (const Case& c : cases) {
        // Types repeat across cases, so each case is traced by its reason instead.
        SCOPED_TRACE(c.reason);
        std::string error;
        const auto image = AeqImage::Build(c.type, c.taps, {}, 7, {}, &error);
        EXPECT_EQ(error, c.reason);
        // The image is empty exactly when a reason is expected, so the IIR case must build an
        // image from no taps.
        EXPECT_EQ(image.empty(), *c.reason != '\0');
    }
}

namespace {

// How one reader took a file of its corpus: accepted, or refused with why and nothing changed.
struct Replay
{
    bool accepted = false;
    std::string why;
    // This stays true for readers with nothing to compare (air, irw, txt, target, post, extra), so
    // for them only the reason is checked.
    bool unchanged = true; // what the reader reads into is as it was before a refusal
};

Replay ReplayStateFile(AeqStateFiles::File kind, const std::vector<std::uint8_t>& bytes)
{
    AeqStateFiles::StateData data;
    // The state is compared through its encoding instead of field by field, so a change anywhere
    // in StateData that reaches its encoding shows up.
    const auto before = AeqStateFiles::Encode(kind, data);
    Replay r;
    r.accepted = AeqStateFiles::Decode(kind, bytes, data, &r.why);
    // Because of the short-circuit, an accepted file is never compared.
    r.unchanged = r.accepted || AeqStateFiles::Encode(kind, data) == before;
    return r;
}

Replay ReplayFile(const std::string& reader, const std::filesystem::path& path)
{
    const auto bytes = *FileBytes::ReadWhole(path, 1u << 24);
    Replay r;
    if (reader == "aeq") {
        AeqCorrectionFile::Contents c;
        c.Ir.Name = "kept";
        // The same "kept" marker as in CorrectionFiles shows whether a refused decode touched the
        // contents.
        r.accepted = AeqCorrectionFile::Decode(bytes, c, &r.why) == AeqCorrectionFile::ReadResult::Ok;
        r.unchanged = r.accepted || c.Ir.Name == "kept";
    } else if (reader == "air") {
        r.accepted = IrFiles::DecodeIrFile(bytes, IrFiles::VersionCheck::Required, &r.why).has_value();
    } else if (reader == "irw") {
        r.accepted = IrFiles::ParseRawIr(bytes, &r.why).has_value();
    } else if (reader == "txt") {
        r.accepted = IrFiles::ParseTextIr(bytes, &r.why).has_value();
    } else if (reader == "target" || reader == "post") {
        const std::string text(bytes.begin(), bytes.end());
        r.accepted = TargetPresetFile::Parse(text, reader == "target", false, 2, &r.why).has_value();
    } else if (reader == "TraceColor") {
        AeqStateFiles::TraceColors colors = AeqStateFiles::DefaultTraceColors();
        r.accepted = AeqStateFiles::ReadTraceColorFile(path, colors);
        // This reader gives a bool with no reason, so "refused" stands in for the reason to
        // satisfy the non-empty check in the test.
        r.why = r.accepted ? "" : "refused";
        r.unchanged = r.accepted || colors == AeqStateFiles::DefaultTraceColors();
    } else if (reader == "extra") {
        // ReadExtra takes a root folder, so the file is copied as extra.tmp into the tmp folder of
        // a fresh temporary root.
        TempFolder folder("corpus-extra");
        std::filesystem::create_directories(AeqStateFiles::TmpFolder(folder.path()));
        std::filesystem::copy_file(path, AeqStateFiles::TmpFolder(folder.path()) / "extra.tmp");
        r.accepted = AeqStateFiles::ReadExtra(folder.path()).has_value();
        r.why = r.accepted ? "" : "refused";
    } else {
        // "state-Param" reads as Param.tmp.
        for (AeqStateFiles::File kind : AeqStateFiles::WriteOrder)
            if (reader + ".tmp" == std::string("state-") + AeqStateFiles::FileName(kind))
                return ReplayStateFile(kind, bytes);
        // An unknown folder also returns a refusal with an empty reason, so the caller reports a
        // second failure for it.
        ADD_FAILURE() << "no reader for " << reader;
    }
    return r;
}

} // namespace

TEST(DamagedCorpus, RegressionCorpusOfEveryReader)
{
    // Damaged forms of each reader's good fixture (tools/make_correction_corpus.py) and the files
    // fuzzing found: each is read whole or refused with a reason, leaving what it reads into alone.
    const std::filesystem::path root = FixturePath("correction/corpus");
    std::size_t readers = 0;
    // Each subfolder is one reader's corpus, named for the reader that ReplayFile dispatches on.
    // The iteration order does not matter, since only counts are kept.
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        const std::string reader = folder.path().filename().string();
        std::size_t files = 0;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(reader + "/" + file.path().filename().string());
            const Replay r = ReplayFile(reader, file.path());
            ++files;
            if (r.accepted)
                continue;
            EXPECT_FALSE(r.why.empty());
            EXPECT_TRUE(r.unchanged);
        }
        // Each reader's folder must hold at least 10 files, and exactly 19 reader folders must
        // exist.
        EXPECT_GE(files, 10u) << reader;
        ++readers;
    }
    EXPECT_EQ(readers, 19u);
}
