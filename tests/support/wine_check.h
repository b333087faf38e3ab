// What a test may need to know about Wine, under which the Windows build's
// tests run on this machine.
#pragma once

namespace vantrel::testing {

// Whether this program runs under Wine; false on Linux and on Windows.
bool UnderWine();

// Why a test that runs two simulators at once on the window's fixed ports
// skips under Wine.
inline constexpr const char* kOneSimulatorUnderWine =
    "under Wine a UDP socket bound to a loopback address holds its port on every address (Wine "
    "binds 0.0.0.0:30718), so a second simulator cannot take the clock-set port beside the first";

}  // namespace vantrel::testing
