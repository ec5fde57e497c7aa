// The curve block a correction file keeps: each of the engine's curves at its named array.
#include "correction/session/WizardCorrectionFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using B = AeqCorrectionFile::CurveBlock;

// A distinct one-value curve per call.
std::vector<double> Next(double& n)
{
    // Pre-increments the caller's counter and returns its new value as a one-element curve, so
    // calls starting from n = 0 give {1}, {2}, {3} and so on; every curve in the test differs from
    // every other, and an array stored at the wrong index shows as a mismatch.
    return {n += 1};
}

} // namespace

TEST(WizardCorrectionFile, EachEngineCurveLandsAtItsNamedArray)
{
    // Counter shared by all Next calls below; its running value is what makes each curve unique.
    double n = 0;
    aeq::IrCGroup irc;
    irc.TimeAxis = {-0.002, 0.0};
    irc.TimeLin = Next(n);
    irc.Magn = Next(n);
    irc.Phase = Next(n);
    // The two unfilled members stay empty; the table below reads only Magn and Phase from this
    // group.
    aeq::SpectrumGroup ircs{Next(n), Next(n), {}, {}};
    aeq::CorrectionGroup c;
    c.AeqTimeAxis = {0.001};
    c.AeqTimeLin = Next(n);
    c.IrCEqTimeAxis = {-0.003};
    c.IrCEqTimeLin = Next(n);
    c.Aeq = {Next(n), Next(n), {}, {}};
    // Unlike Aeq, the equalized groups also get a curve in the member the table reads as GrpDly.
    c.IrCEq = {Next(n), Next(n), {}, Next(n)};
    c.IrCSEq = {Next(n), Next(n), {}, Next(n)};
    aeq::DesignResult r;
    r.IrC = std::make_shared<const aeq::IrCGroup>(irc);
    r.IrCS = std::make_shared<const aeq::SpectrumGroup>(ircs);
    r.Target = Next(n);
    r.PostEq = Next(n);
    r.Correction = c;

    // Default axis ranges are enough here: only the curve arrays and the time starts are checked.
    const B b = CurveBlockOf(r, CorrPlot::AxisRanges{});
    const std::vector<std::pair<B::Array, const std::vector<double>*>> table = {
        {B::IrCLin, &irc.TimeLin},           {B::IrCMagn, &irc.Magn},
        {B::IrCPhase, &irc.Phase},           {B::IrCSMagn, &ircs.Magn},
        {B::IrCSPhase, &ircs.Phase},         {B::TargetMagn, &*r.Target},
        {B::PostEqMagn, &*r.PostEq},         {B::AeqLin, &c.AeqTimeLin},
        {B::IrCEqLin, &c.IrCEqTimeLin},      {B::AeqMagn, &c.Aeq.Magn},
        {B::IrCEqMagn, &c.IrCEq.Magn},       {B::IrCSEqMagn, &c.IrCSEq.Magn},
        {B::AeqPhase, &c.Aeq.Phase},         {B::IrCEqPhase, &c.IrCEq.Phase},
        {B::IrCSEqPhase, &c.IrCSEq.Phase},   {B::IrCEqGrpDly, &c.IrCEq.GrpDly},
        {B::IrCSEqGrpDly, &c.IrCSEq.GrpDly},
    };
    // The table must have as many entries as the block has arrays, so an array added to the block
    // fails here until it is mapped.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(B::ArrayCount));
    // The index is streamed with a failure so the misplaced array can be told.
    for (const auto& [index, curve] : table)
        EXPECT_EQ(b.Arrays[static_cast<std::size_t>(index)], *curve) << index;
    // Each time start is the first value of its time axis: -0.002 from {-0.002, 0.0}, 0.001 from
    // {0.001}, -0.003 from {-0.003}.
    EXPECT_EQ(b.IrCTimeStart, -0.002);
    EXPECT_EQ(b.AeqTimeStart, 0.001);
    EXPECT_EQ(b.IrCEqTimeStart, -0.003);

    // The file keeps each time curve's start right after it.
    AeqCorrectionFile::Contents contents;
    // A small non-empty image gives the encoded file content besides the curves.
    contents.EncodedImage = {1, 2, 3};
    contents.Curves = b;
    AeqCorrectionFile::Contents back;
    // Encode then Decode must report Ok before the decoded contents are worth comparing.
    ASSERT_EQ(AeqCorrectionFile::Decode(AeqCorrectionFile::Encode(contents), back),
              AeqCorrectionFile::ReadResult::Ok);
    // The whole block, time starts included, must survive the round trip unchanged.
    EXPECT_EQ(back.Curves, b);
}
