// The simulator's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "request.h"

namespace vantrel::devsim {

// How the device misbehaves in its replies (all but kNone are faults).
enum class FaultMode {
  kNone,
  kSilent,           // reads the request and never answers
  kCloseEarly,       // sends the reply without its terminator, then closes
  kCloseEmpty,       // closes without sending anything
  kEndless,          // sends the reply's data and more lines, never the terminator
  kSplitTerminator,  // sends the reply in two pieces split inside its terminator
};

// The unit's fixed ports, the simulator's defaults.
inline constexpr int kCommandPort = 9998;
inline constexpr int kClockSetPort = 30718;

struct DevsimOptions {
  std::string address = "127.0.0.1";
  int port = kCommandPort;      // TCP: the command protocol
  int udpPort = kClockSetPort;  // UDP: the clock-set datagram
  int model = 24;
  bool buzzerGroup = true;
  bool pingGroup = true;
  bool ntpGroup = true;
  std::optional<int> newOld = 1;       // nullopt: NEWOLD is not reported
  bool modelLast = false;              // MODEL after the settings, not before them
  std::optional<std::uint32_t> clock;  // nullopt: the current UTC time
  int logRecords = 40;
  FaultMode fault = FaultMode::kNone;
  std::optional<RequestKind> faultOn;  // nullopt: every kind of request
  int chunkBytes = 0;                  // 0: replies go out in large writes
  int pieceDelayMs = 2;                // pause between the pieces of a reply
  bool ignoreWrites = false;           // answer settings writes but store nothing
  std::string recordPath;              // empty: received requests are not recorded
  // --setting KEY=VALUE, in order: values the device starts with instead of
  // its defaults (VALUE with its escapes resolved: any bytes).
  std::vector<KeyValue> settings;
  // Load limits. Connections beyond maxConnections wait in the listen queue
  // until one ends. A connection whose peer sends nothing for idleTimeoutMs
  // (before its request is whole, or while the device stays silent) is
  // closed, and so is one whose peer takes no reply bytes for sendTimeoutMs.
  // A time-out of 0 is no time-out.
  int maxConnections = 512;
  int idleTimeoutMs = 30000;
  int sendTimeoutMs = 30000;
  bool help = false;
  bool version = false;  // --version without --help
};

// Parses argv. False with a message in *error for an unknown option, a
// missing value or a value out of range.
bool ParseDevsimOptions(int argc, const char* const* argv, DevsimOptions* out, std::string* error);

// The --help text.
std::string UsageText();

// The --version text: the program's version and its licence, a line each.
std::string VersionAndLicenceText();

}  // namespace vantrel::devsim
