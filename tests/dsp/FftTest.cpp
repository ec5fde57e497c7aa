// The shared real FFT: agreement with a direct sum, round trips, frames of one transform that
// follow a longer one, missing bins, and planning from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "dsp/Fft.h"

namespace {

std::vector<double> RandomFrame(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = d(rng);
    return x;
}

Fft::cplx DirectBin(const std::vector<double>& x, std::size_t k, std::size_t n)
{
    Fft::cplx sum = 0;
    for (std::size_t t = 0; t < x.size() && t < n; ++t)
        sum += x[t] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>((k * t) % n) / n);
    return sum;
}

} // namespace

TEST(Fft, ForwardAgreesWithADirectSumAndInverseUndoesIt)
{
    for (const int n : {2, 3, 16, 100, 256}) {
        SCOPED_TRACE(n);
        const std::vector<double> x = RandomFrame(static_cast<std::size_t>(n) - 1, 7); // padded
        const std::vector<Fft::cplx> bins = Fft::RealFft(x, n);
        ASSERT_EQ(bins.size(), static_cast<std::size_t>(n / 2 + 1));
        for (std::size_t k = 0; k < bins.size(); ++k)
            EXPECT_NEAR(std::abs(bins[k] - DirectBin(x, k, static_cast<std::size_t>(n))), 0.0, 1e-12);
        const std::vector<double> back = Fft::InverseRealFft(bins, n);
        ASSERT_EQ(back.size(), static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_NEAR(back[i], i < x.size() ? x[i] : 0.0, 1e-13);
    }
    // Longer input is cut to n; sizes below 2 give nothing.
    const std::vector<double> x = RandomFrame(40, 3);
    EXPECT_NEAR(std::abs(Fft::RealFft(x, 8)[1] - DirectBin(x, 1, 8)), 0.0, 1e-12);
    EXPECT_TRUE(Fft::RealFft(x, 1).empty());
    EXPECT_TRUE(Fft::InverseRealFft({1.0}, 0).empty());
    // An inverse asked for fewer values gives the full inverse's first ones, to the bit; more
    // than n gives n.
    Fft::RealTransform fft(64);
    const std::vector<double> frame = RandomFrame(64, 9);
    std::vector<Fft::cplx> spectrum;
    fft.Forward(frame.data(), frame.size(), spectrum);
    std::vector<double> full, head, capped;
    fft.Inverse(spectrum, full);
    fft.Inverse(spectrum, head, 10);
    fft.Inverse(spectrum, capped, 100);
    EXPECT_EQ(head, std::vector<double>(full.begin(), full.begin() + 10));
    EXPECT_EQ(capped, full);
}

TEST(Fft, AShortFrameAfterALongOneOrAnInverseSeesZerosBeyondIt)
{
    Fft::RealTransform fft(64);
    const std::vector<double> longFrame = RandomFrame(64, 1);
    const std::vector<double> shortFrame = RandomFrame(10, 2);
    std::vector<Fft::cplx> spectrum;
    fft.Forward(longFrame.data(), longFrame.size(), spectrum);
    std::vector<double> time;
    fft.Inverse(spectrum, time);
    fft.Forward(shortFrame.data(), shortFrame.size(), spectrum);
    EXPECT_EQ(spectrum, Fft::RealFft(shortFrame, 64));
    fft.Forward(longFrame.data(), longFrame.size(), spectrum);
    fft.Forward(shortFrame.data(), shortFrame.size(), spectrum);
    EXPECT_EQ(spectrum, Fft::RealFft(shortFrame, 64));
}

TEST(Fft, BinsInPlaceAreTheCopiedOnesToTheBit)
{
    // A caller that reads a forward transform's bins or writes an inverse's in place gets what the
    // copying calls give, a short frame after a long one included.
    Fft::RealTransform fft(64);
    const std::vector<double> longFrame = RandomFrame(64, 3);
    const std::vector<double> shortFrame = RandomFrame(10, 4);
    for (const std::vector<double>* frame : {&longFrame, &shortFrame}) {
        std::vector<Fft::cplx> copied;
        fft.Forward(frame->data(), frame->size(), copied);
        fft.ForwardToBins(frame->data(), frame->size());
        EXPECT_EQ(std::vector<Fft::cplx>(fft.Bins(), fft.Bins() + fft.bins()), copied);
        std::vector<double> want, got;
        fft.Inverse(copied, want, 20);
        std::copy(copied.begin(), copied.end(), fft.Bins());
        fft.InverseOfBins(got, 20);
        EXPECT_EQ(got, want);
        // The thread's own transform of the size is the one RealFft uses.
        Fft::RealTransform& shared = Fft::ThreadTransform(64);
        shared.ForwardToBins(frame->data(), frame->size());
        EXPECT_EQ(std::vector<Fft::cplx>(shared.Bins(), shared.Bins() + shared.bins()),
                  Fft::RealFft(*frame, 64));
    }
}

TEST(Fft, MissingBinsReadAsZero)
{
    // Only the DC bin: a constant frame of DC / n.
    const std::vector<double> x = Fft::InverseRealFft({Fft::cplx(8.0, 0.0)}, 16);
    ASSERT_EQ(x.size(), 16u);
    for (double v : x)
        EXPECT_DOUBLE_EQ(v, 0.5);
    Fft::RealTransform fft(16);
    std::vector<double> time;
    fft.Inverse({Fft::cplx(8.0, 0.0)}, time);
    EXPECT_EQ(time, x);
}

TEST(Fft, ThreadsPlanningNewSizesAtOnceGetTheSerialResults)
{
    // Sizes no other test here uses, so the threads plan them for the first time together.
    const std::vector<int> sizes = {4096 + 2, 6000, 7776, 9000, 10240, 12000};
    const std::vector<double> x = RandomFrame(4000, 5);
    std::vector<std::vector<Fft::cplx>> parallel(sizes.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        threads.emplace_back([&, i] { parallel[i] = Fft::RealFft(x, sizes[i]); });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(parallel[i], Fft::RealFft(x, sizes[i])) << sizes[i];
}

TEST(Fft, NextPow2)
{
    const std::vector<std::pair<std::size_t, std::size_t>> cases = {{0, 1}, {1, 1},       {2, 2},
                                                                    {3, 4}, {1024, 1024}, {1025, 2048}};
    for (const auto& [n, p] : cases)
        EXPECT_EQ(Fft::NextPow2(n), p) << n;
}
