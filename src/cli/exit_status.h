// The exit statuses of vantrel-cli (documented in its --help).
#pragma once

namespace vantrel::cli {

enum ExitStatus : int {
  kExitOk = 0,
  kExitSomeUnitsFailed = 1,  // several units: at least one did not succeed
  kExitUsage = 2,            // bad options or arguments
  kExitRefused = 3,          // the input was refused, or the user declined: nothing was sent
  kExitReadBackDiffers = 4,  // written, but the unit reads back other values
  kExitLocalFile = 5,        // an input or output file could not be read or written
  kExitIncompleteLog = 6,    // the log reply was cut short: saved, never deleted
  kExitFieldsLeftOut = 7,    // written, but fields the unit does not have were left out
  // 10 + the window's failure code: 11 socket, 12 address, 13 connect,
  // 14 communication, 15 unknown model, 16 unusable clock reply.
  kExitFailureBase = 10,
  kExitBasicMode = 17,  // the unit is in BASIC mode
};

}  // namespace vantrel::cli
