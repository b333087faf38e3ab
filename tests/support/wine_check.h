// What a test may need to know about Wine, under which the Windows build's
// tests run on this machine.
#pragma once

namespace vantrel::testing {

// Whether this program runs under Wine; false on Linux and on Windows.
bool UnderWine();

}  // namespace vantrel::testing
