// Shared fixture of the curve tests: clean device records, curves, switches and plot hooks.
#pragma once

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FrequencyGrid.h"
#include "tests/support/ProgramState.h"

#include <gtest/gtest.h>

// SetUp and TearDown both reset the whole program state. Each test therefore starts from zeroed
// images, curves and hooks, and does not leave its own for the next test.
class CurveFixture : public ::testing::Test
{
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll() { ResetProgramState(); }

    static DeviceImage& Image(int device) { return ModVar::ImageOf(device); }

    // Writes the five bytes of PEQ band `band` (0..11 input, 12..19 output) of channel c.
    static void SetBand(int device, int channel, int band, int type, int hz, int qCode, int gainCode)
    {
        DeviceImage& im = Image(device);
        const bool out = channel > 7;
        // Band bytes are laid out band-major with eight channels per band. An input at band b uses
        // 8b + channel. An output uses 8 × (band - 12) + (channel - 8), so channel 9, band 14 is
        // index 17.
        const int index = out ? 8 * (band - 12) + (channel - 8) : 8 * band + channel;
        im[(out ? ImageOffset::OutputPeqType : ImageOffset::InputPeqType) + index] =
            static_cast<std::uint8_t>(type);
        im[(out ? ImageOffset::OutputPeqFreqHigh : ImageOffset::InputPeqFreqHigh) + index] =
            static_cast<std::uint8_t>(hz / 256);
        im[(out ? ImageOffset::OutputPeqFreqLow : ImageOffset::InputPeqFreqLow) + index] =
            static_cast<std::uint8_t>(hz % 256);
        im[(out ? ImageOffset::OutputPeqQ : ImageOffset::InputPeqQ) + index] =
            static_cast<std::uint8_t>(qCode);
        im[(out ? ImageOffset::OutputPeqGain : ImageOffset::InputPeqGain) + index] =
            static_cast<std::uint8_t>(gainCode);
    }

    // Crossover of output channel 8..15: mode, IIR slopes, MIR slopes and frequencies.
    static void SetXover(int device, int channel, int mode, int hpSlope, int hpHz, int lpSlope, int lpHz)
    {
        DeviceImage& im = Image(device);
        // The crossover tables hold one byte per output, indexed from channel 8.
        const int o = channel - 8;
        im[ImageOffset::XoverMode + o] = static_cast<std::uint8_t>(mode);
        im[ImageOffset::HighPassType + o] = static_cast<std::uint8_t>(hpSlope);
        im[ImageOffset::LowPassType + o] = static_cast<std::uint8_t>(lpSlope);
        im[ImageOffset::HighPassFreqHigh + o] = static_cast<std::uint8_t>(hpHz / 256);
        im[ImageOffset::HighPassFreqLow + o] = static_cast<std::uint8_t>(hpHz % 256);
        im[ImageOffset::LowPassFreqHigh + o] = static_cast<std::uint8_t>(lpHz / 256);
        im[ImageOffset::LowPassFreqLow + o] = static_cast<std::uint8_t>(lpHz % 256);
    }

    // At the analyser's step of 48000 / 16384 Hz, point 256 is 256 × 48000 / 16384 = 750 Hz and
    // point 512 is 1500 Hz.
    static constexpr int Point750Hz = 256; // grid point of 750 Hz
    static constexpr int Point1500Hz = 512;
};
