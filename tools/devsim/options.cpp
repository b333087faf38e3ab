#include "options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/socket.h"

namespace vantrel::devsim {

namespace {

// A whole text of decimal digits (optional minus) within [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty() || text[0] == ' ' || text[0] == '+') {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

bool ParseGroups(const std::string& text, DevsimOptions* out) {
  out->buzzerGroup = out->pingGroup = out->ntpGroup = false;
  if (text == "none") {
    return true;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma - start);
    if (name == "buzzer") {
      out->buzzerGroup = true;
    } else if (name == "ping") {
      out->pingGroup = true;
    } else if (name == "ntp") {
      out->ntpGroup = true;
    } else {
      return false;
    }
    if (comma == std::string::npos) {
      return true;
    }
    start = comma + 1;
  }
}

bool ParseFault(const std::string& text, FaultMode* out) {
  static const std::pair<const char*, FaultMode> kNames[] = {
      {"none", FaultMode::kNone},
      {"silent", FaultMode::kSilent},
      {"close-early", FaultMode::kCloseEarly},
      {"close-empty", FaultMode::kCloseEmpty},
      {"endless", FaultMode::kEndless},
      {"split-terminator", FaultMode::kSplitTerminator},
  };
  for (const auto& [name, mode] : kNames) {
    if (text == name) {
      *out = mode;
      return true;
    }
  }
  return false;
}

// "KEY=VALUE" with \xHH (any byte, two hex digits) and \\ in VALUE, so that
// a test can give a unit the bytes of a Shift-JIS text or a lone CR.
bool ParseSetting(const std::string& text, KeyValue* out) {
  const std::size_t equals = text.find('=');
  if (equals == 0 || equals == std::string::npos) {
    return false;
  }
  std::string value;
  for (std::size_t i = equals + 1; i < text.size(); ++i) {
    if (text[i] != '\\') {
      value += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      value += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      value += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      return false;
    }
  }
  *out = {text.substr(0, equals), value};
  return true;
}

std::string BadValue(const std::string& option, const std::string& value, const char* expected) {
  return "invalid value '" + value + "' for " + option + " (expected " + expected + ")";
}

}  // namespace

bool ParseDevsimOptions(int argc, const char* const* argv, DevsimOptions* out, std::string* error) {
  DevsimOptions options;
  std::optional<int> chunkDelay;
  std::optional<int> trickle;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--ignore-writes") {
      options.ignoreWrites = true;
      continue;
    }
    // "--option=value" and "--option value" both work.
    std::optional<std::string> inlineValue;
    if (const std::size_t equals = option.find('=');
        option.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.resize(equals);
    }
    static const std::vector<std::string_view> kValued = {
        "--address",         "--model",        "--groups",       "--newold",
        "--clock",           "--log-records",  "--fault",        "--fault-on",
        "--chunk",           "--chunk-delay",  "--trickle",      "--record",
        "--max-connections", "--idle-timeout", "--send-timeout", "--setting"};
    bool known = false;
    for (std::string_view name : kValued) {
      known = known || option == name;
    }
    if (!known) {
      *error = "unknown option '" + std::string(argv[i]) + "'";
      return false;
    }
    std::string value;
    if (inlineValue.has_value()) {
      value = *inlineValue;
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      *error = "option " + option + " needs a value";
      return false;
    }

    long long number = 0;
    if (option == "--address") {
      std::uint32_t parsed = 0;
      if (!platform::ParseDottedIPv4(value.c_str(), &parsed)) {
        *error = BadValue(option, value, "a dotted IPv4 address such as 127.0.0.1");
        return false;
      }
      options.address = value;
    } else if (option == "--model") {
      if (!ParseNumber(value, INT_MIN, INT_MAX, &number)) {
        *error = BadValue(option, value, "an integer");
        return false;
      }
      options.model = static_cast<int>(number);
    } else if (option == "--groups") {
      if (!ParseGroups(value, &options)) {
        *error = BadValue(option, value, "a comma list of buzzer, ping, ntp, or none");
        return false;
      }
    } else if (option == "--newold") {
      if (value == "none") {
        options.newOld.reset();
      } else if (ParseNumber(value, INT_MIN, INT_MAX, &number)) {
        options.newOld = static_cast<int>(number);
      } else {
        *error = BadValue(option, value, "an integer or none");
        return false;
      }
    } else if (option == "--clock") {
      if (!ParseNumber(value, 0, UINT32_MAX, &number)) {
        *error = BadValue(option, value, "seconds since 2000-01-01, 0 to 4294967295");
        return false;
      }
      options.clock = static_cast<std::uint32_t>(number);
    } else if (option == "--log-records") {
      if (!ParseNumber(value, 0, INT_MAX, &number)) {
        *error = BadValue(option, value, "a record count, 0 to 2147483647");
        return false;
      }
      options.logRecords = static_cast<int>(number);
    } else if (option == "--fault") {
      if (!ParseFault(value, &options.fault)) {
        *error = BadValue(option, value,
                          "none, silent, close-early, close-empty, endless or split-terminator");
        return false;
      }
    } else if (option == "--fault-on") {
      if (value == "all") {
        options.faultOn.reset();
      } else if (const auto kind = RequestKindFromName(value); kind.has_value()) {
        options.faultOn = kind;
      } else {
        *error = BadValue(option, value, "GETPARAM, TIME, LOGGET, LOGDEL, BZTEST, WRITE or all");
        return false;
      }
    } else if (option == "--setting") {
      KeyValue setting;
      if (!ParseSetting(value, &setting)) {
        *error = BadValue(option, value, "KEY=VALUE, with \\xHH for a byte and \\\\ for \\");
        return false;
      }
      options.settings.push_back(setting);
    } else if (option == "--record") {
      if (value.empty()) {
        *error = BadValue(option, value, "a file name");
        return false;
      }
      options.recordPath = value;
    } else if (option == "--chunk") {
      if (!ParseNumber(value, 1, 1 << 20, &number)) {
        *error = BadValue(option, value, "a piece size in bytes, 1 to 1048576");
        return false;
      }
      options.chunkBytes = static_cast<int>(number);
    } else if (option == "--chunk-delay" || option == "--trickle") {
      if (!ParseNumber(value, 0, 600000, &number)) {
        *error = BadValue(option, value, "milliseconds, 0 to 600000");
        return false;
      }
      (option == "--trickle" ? trickle : chunkDelay) = static_cast<int>(number);
    } else if (option == "--max-connections") {
      if (!ParseNumber(value, 1, 65536, &number)) {
        *error = BadValue(option, value, "a connection count, 1 to 65536");
        return false;
      }
      options.maxConnections = static_cast<int>(number);
    } else if (option == "--idle-timeout" || option == "--send-timeout") {
      if (!ParseNumber(value, 0, 3600000, &number)) {
        *error = BadValue(option, value, "milliseconds, 0 (none) to 3600000");
        return false;
      }
      (option == "--idle-timeout" ? options.idleTimeoutMs : options.sendTimeoutMs) =
          static_cast<int>(number);
    }
  }
  if (chunkDelay.has_value() && trickle.has_value()) {
    *error = "give --chunk-delay or --trickle, not both";
    return false;
  }
  if (chunkDelay.has_value()) {
    options.pieceDelayMs = *chunkDelay;
  }
  if (trickle.has_value()) {
    options.pieceDelayMs = *trickle;
    // A trickle without a piece size goes out a byte at a time.
    if (options.chunkBytes == 0) {
      options.chunkBytes = 1;
    }
  }
  *out = options;
  return true;
}

const char* UsageText() {
  return R"usage(Usage: vantrel-devsim [options]

A simulated device: answers the command protocol on TCP 9998 and takes the
clock-set datagram on UDP 30718 at one IPv4 address. Runs until SIGINT or
SIGTERM. Prints "vantrel-devsim: listening on A:9998 (udp 30718)" when ready.

Device:
  --address A        IPv4 address to bind (default 127.0.0.1)
  --model N          MODEL value to report (default 24); a value without a row
                     in the model table (48 and more, negative) reports no
                     buzzer-linkage rows
  --groups LIST      setting groups to report: a comma list of buzzer, ping,
                     ntp (default buzzer,ping,ntp), or none
  --newold V         NEWOLD value to report (default 1; 0 is BASIC mode), or
                     none to leave the key out
  --clock SECS       start the clock at SECS seconds since 2000-01-01 00:00:00
                     (default: the current UTC time); it runs in real time
  --log-records N    records in the event log (default 40), computed from
                     their index, so a million of them cost no memory
  --setting KEY=VALUE  start with this value for KEY instead of the default
                     (repeatable; a key the device does not report is added
                     after its settings); \xHH in VALUE is the byte HH and \\
                     a backslash, e.g. PING3=\x93\x64\x8C\xB9ON\x81\x40 is
                     "電源ON　" in Shift-JIS, the code page of real units

Faults:
  --fault KIND       none (default), silent (never answer, keep the connection
                     open), close-early (reply without its terminator, then
                     close), close-empty (close without a reply), endless (a
                     reply that never ends), split-terminator (the reply in two
                     pieces split inside its terminator)
  --fault-on KIND    limit the fault, and the pieces of --chunk and --trickle,
                     to GETPARAM, TIME, LOGGET, LOGDEL, BZTEST or WRITE (the
                     settings write); default all
  --ignore-writes    answer a settings write with OK but store nothing (a
                     unit whose read-back differs from what was written)
  --chunk N          write every reply in pieces of N bytes, with TCP_NODELAY
  --chunk-delay MS   pause between pieces (default 2)
  --trickle MS       a slow trickle: a pause of MS between pieces (pieces of
                     one byte unless --chunk is given)

Record:
  --record FILE      append every request received to FILE, flushed before
                     the answer: a line "TCP <n>" or "UDP <n>" (the request
                     of a connection, a clock-set datagram), then its n raw
                     bytes

Load:
  --max-connections N  connections served at once (default 512); further
                     ones wait in the listen queue until one ends
  --idle-timeout MS  close a connection whose peer sends nothing for MS while
                     its request is incomplete or the device stays silent
                     (default 30000; 0: never)
  --send-timeout MS  close a connection whose peer takes no reply bytes for
                     MS (default 30000; 0: never)

  -h, --help         show this text

Exit status: 0 after a stop by signal, 1 when the address or a port cannot be
bound or the record file cannot be opened, 2 for a bad option or value.
)usage";
}

}  // namespace vantrel::devsim
