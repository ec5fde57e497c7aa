// Command codes of the amplifier protocol, as every sender passes them to ModRxTx::SendCommand
// (and as the simulator answers them).
#pragma once

#include <cstdint>

namespace ModRxTx {

// Each value is a one-byte code, and no two constants here share a value; giving two commands the
// same byte would make them indistinguishable to anything that dispatches on the code.
inline constexpr std::uint8_t CmdIdentify = 0;
inline constexpr std::uint8_t CmdStandby = 1;
inline constexpr std::uint8_t CmdInputSource = 2;
inline constexpr std::uint8_t CmdMute = 3;
inline constexpr std::uint8_t CmdGain = 4;
inline constexpr std::uint8_t CmdPolarity = 5;
inline constexpr std::uint8_t CmdDelay = 6;
inline constexpr std::uint8_t CmdMixLevel = 7;
inline constexpr std::uint8_t CmdEqBypass = 8;
inline constexpr std::uint8_t CmdPeqBand = 9;
inline constexpr std::uint8_t CmdCompressor = 10;
inline constexpr std::uint8_t CmdPeakLimiter = 11;
inline constexpr std::uint8_t CmdHpLp = 12;
inline constexpr std::uint8_t CmdNoiseGate = 13;
inline constexpr std::uint8_t CmdNoiseGenerator = 14;
inline constexpr std::uint8_t CmdEndSession = 15;
inline constexpr std::uint8_t CmdLatencyApply = 16;
inline constexpr std::uint8_t CmdBridgeMode = 17;
inline constexpr std::uint8_t CmdSpeakerDrive = 18;
inline constexpr std::uint8_t CmdExtPot = 19;
inline constexpr std::uint8_t CmdMemoryRead = 20;
// Read and write form a pair on the same memory, with the write code one above the read code.
inline constexpr std::uint8_t CmdMemoryWrite = 21;
// Reads the network settings; the three codes after it each write one part of them separately.
inline constexpr std::uint8_t CmdReadLanSettings = 22;
inline constexpr std::uint8_t CmdSetIpAddress = 23;
inline constexpr std::uint8_t CmdSetSubnetMask = 24;
inline constexpr std::uint8_t CmdSetGateway = 25;
// The codes here go from 25 to 27 and from 27 to 29, so no constant in this list uses 26 or 28.
inline constexpr std::uint8_t CmdMeterPoll = 27;
inline constexpr std::uint8_t CmdRecallProgram = 29;
inline constexpr std::uint8_t CmdProgramLoaded = 30;
// Store goes with recall (29) and with the loaded notice (30) just before it.
inline constexpr std::uint8_t CmdStoreProgram = 31;
inline constexpr std::uint8_t CmdFactoryRecall = 32;
inline constexpr std::uint8_t CmdFirEnable = 33;
inline constexpr std::uint8_t CmdLfBoost = 34;
inline constexpr std::uint8_t CmdIdentifySignal = 35;
inline constexpr std::uint8_t CmdOutputMode = 36;
inline constexpr std::uint8_t CmdHardLimiter = 37;
inline constexpr std::uint8_t CmdXoverMode = 38;
inline constexpr std::uint8_t CmdSetAmpGain = 39;
// Has a row in the reply table, but no operation of the program sends it.
inline constexpr std::uint8_t CmdUnsent41 = 41;
inline constexpr std::uint8_t CmdSetAutoswitch = 42;
// Stands apart at 64, well above the rest of the list, which ends at 42.
inline constexpr std::uint8_t CmdDspWrite = 64;

} // namespace ModRxTx
