/*
 * Turns the command line into a DevsimOptions with CLI11. DefineOptions declares each option once,
 * and both the parser and the help text are built from it. Most values go through a small parse
 * function that runs twice: first on a scratch object to check the text, then on the real target.
 * Rules that span several options, such as the two ways to set the piece delay, wait in
 * LaterValues until parsing is over. The caller's object is written only on success.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/socket.h"
#include "platform/version.h"

namespace vantrel::devsim {

namespace {

// A whole text of decimal digits (optional minus) within [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long* out) {
  // strtoll would skip a leading space and accept a plus sign, so both are refused up front. An
  // empty text must be caught here too, as strtoll reports it as 0 without an error.
  if (text.empty() || text[0] == ' ' || text[0] == '+') {
    return false;
  }
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The end pointer must reach the end of the text: "12x" stops at the x, and "abc" stops at its
  // first letter.
  if (errno != 0 || *end != '\0' || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

// Starts with all three groups off, so the list replaces the defaults instead of adding to them:
// "ping" alone turns buzzer and ntp off. The word none counts only by itself; "none,ping" is
// refused.
bool ParseGroups(const std::string& text, DevsimOptions* out) {
  out->buzzerGroup = out->pingGroup = out->ntpGroup = false;
  if (text == "none") {
    return true;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // At the last name comma is npos, and substr cuts the oversized length to the rest of the
    // text. For "buzzer,ntp" the first round takes 6 characters from 0, the second takes all from
    // 7.
    const std::string name = text.substr(start, comma - start);
    if (name == "buzzer") {
      out->buzzerGroup = true;
    } else if (name == "ping") {
      out->pingGroup = true;
    } else if (name == "ntp") {
      out->ntpGroup = true;
    } else {
      // An empty name ends here too, so "", "ping," and "ping,,ntp" are refused.
      return false;
    }
    if (comma == std::string::npos) {
      return true;
    }
    start = comma + 1;
  }
}

// The names match exactly, including case, and *out stays untouched when none does.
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
  // The first equals sign divides the text, so the value may hold more of them: "A=B=C" gives key
  // A and value "B=C". An empty key is refused, while an empty value is allowed.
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
      // For \x41 this adds the single byte 0x41. The index then moves by 3 here and by 1 in the
      // loop header, past all four characters.
      value += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      // A backslash must start one of the two known escapes; a lone one at the end, or \n, makes
      // the whole setting invalid.
      return false;
    }
  }
  *out = {text.substr(0, equals), value};
  return true;
}

// The help: the usage line first, then what the program does, the option
// groups and the exit statuses.
class HelpFormatter : public CLI::Formatter {
 public:
  // Applies to the help layout only: the width of the option column and the word shown for options
  // in the usage line.
  HelpFormatter() {
    column_width(21);
    label("OPTIONS", "options");
  }
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + "\n" + make_description(app) + make_groups(app, mode) + "\n" +
           make_footer(app);
  }
};

// An option with a value: `parse` checks the text and converts it into a T.
// A bad value is refused while parsing (naming what was expected); the last
// value given is stored into *target.
template <typename T, typename Parse>
CLI::Option* AddValued(CLI::App* app, const char* name, const char* valueName, const char* help,
                       const char* expected, T* target, Parse parse) {
  // CLI11 runs the check before the callback, so the callback can ignore what parse returns: the
  // text has already passed. The target is captured as a pointer and must outlive the parsing.
  return app
      ->add_option_function<std::string>(
          name, [target, parse](const std::string& value) { parse(value, target); }, help)
      ->type_name(valueName)
      ->check(CLI::Validator(
          [parse, expected](std::string& value) {
            // The check fills a scratch value, so a refused text leaves the real target as it was.
            // CLI11 takes an empty string as "valid" and any other as the error message.
            T checked{};
            return parse(value, &checked)
                       ? std::string()
                       : "invalid value '" + value + "' (expected " + expected + ")";
          },
          ""));
}

// A whole number within [low, high] into an int.
auto IntIn(long long low, long long high) {
  // Returns a parse function for AddValued. Both bounds must fit into an int, because the accepted
  // number is narrowed without a further check.
  return [low, high](const std::string& text, int* out) {
    long long number = 0;
    if (!ParseNumber(text, low, high, &number)) {
      return false;
    }
    *out = static_cast<int>(number);
    return true;
  };
}

// Values checked together once every option is read.
struct LaterValues {
  // Both are optional so that an explicit 0 differs from an option not given; they end up in the
  // same field, pieceDelayMs.
  std::optional<int> chunkDelay;
  std::optional<int> trickle;
};

// The callbacks keep pointers to *out and *later, so both must live as long as the app is used.
// The order matters: a group set through option_defaults applies to the options added after it,
// and it decides under which heading they appear.
void DefineOptions(CLI::App* app, DevsimOptions* out, LaterValues* later) {
  app->description(
      "A simulated device: answers the command protocol on TCP 9998 and takes the\n"
      "clock-set datagram on UDP 30718 at one IPv4 address (other ports for tests\n"
      "and tunnels: --port, --udp-port). Runs until SIGINT or SIGTERM. Prints\n"
      "\"vantrel-devsim: listening on A:PORT (udp UDP-PORT)\" when ready.");
  app->footer(
      "Exit status: 0 after a stop by signal, 1 when the address or a port cannot be\n"
      "bound or the record file cannot be opened, 2 for a bad option or value.");
  app->formatter(std::make_shared<HelpFormatter>());
  // Unknown words are left over and named by the caller; a value given
  // twice: the last one counts.
  app->allow_extras();
  // Has to come before the first option, since defaults are copied into an option when it is
  // added. The repeatable --setting overrides this policy for itself.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  app->option_defaults()->group("Device");
  AddValued(app, "--address", "A", "IPv4 address to bind (default 127.0.0.1)",
            "a dotted IPv4 address such as 127.0.0.1", &out->address,
            [](const std::string& text, std::string* address) {
              // The numeric address serves only as a check; the text is what gets stored.
              std::uint32_t parsed = 0;
              if (!platform::ParseDottedIPv4(text.c_str(), &parsed)) {
                return false;
              }
              *address = text;
              return true;
            });
  AddValued(app, "--port", "N", "TCP port of the command protocol (default 9998)",
            "a port number, 1 to 65535", &out->port, IntIn(1, 65535));
  AddValued(app, "--udp-port", "N", "UDP port of the clock-set datagram (default 30718)",
            "a port number, 1 to 65535", &out->udpPort, IntIn(1, 65535));
  AddValued(app, "--model", "N",
            "MODEL value to report (default 24); a value without a row\n"
            "in the model table (48 and more, negative) reports no\n"
            "buzzer-linkage rows",
            "an integer", &out->model, IntIn(INT_MIN, INT_MAX));
  AddValued(app, "--groups", "LIST",
            "setting groups to report: a comma list of buzzer, ping,\n"
            "ntp (default buzzer,ping,ntp), or none",
            "a comma list of buzzer, ping, ntp, or none", out, ParseGroups);
  AddValued(app, "--newold", "V",
            "NEWOLD value to report (default 1; 0 is BASIC mode), or\n"
            "none to leave the key out",
            "an integer or none", &out->newOld,
            [](const std::string& text, std::optional<int>* newOld) {
              long long number = 0;
              // Clearing the optional is what makes DeviceState leave the NEWOLD line out, which
              // differs from reporting 0.
              if (text == "none") {
                newOld->reset();
              } else if (ParseNumber(text, INT_MIN, INT_MAX, &number)) {
                *newOld = static_cast<int>(number);
              } else {
                return false;
              }
              return true;
            });
  // Without the override being disabled, CLI11 would accept a value on the flag, as in
  // --model-last=false.
  app->add_flag("--model-last", out->modelLast,
                "report MODEL after the settings instead of before them\n"
                "(a PINGDO applied before MODEL is lost to the window)")
      ->disable_flag_override();
  AddValued(app, "--clock", "SECS",
            "start the clock at SECS seconds since 2000-01-01 00:00:00\n"
            "(default: the current UTC time); it runs in real time",
            "seconds since 2000-01-01, 0 to 4294967295", &out->clock,
            [](const std::string& text, std::optional<std::uint32_t>* clock) {
              // Parsed as 64 bits because the upper half of the range, up to 4294967295, does not
              // fit into an int.
              long long number = 0;
              if (!ParseNumber(text, 0, UINT32_MAX, &number)) {
                return false;
              }
              *clock = static_cast<std::uint32_t>(number);
              return true;
            });
  AddValued(app, "--log-records", "N",
            "records in the event log (default 40), computed from\n"
            "their index, so a million of them cost no memory",
            "a record count, 0 to 2147483647", &out->logRecords, IntIn(0, INT_MAX));
  app->add_option_function<std::vector<std::string>>(
         "--setting",
         [out](const std::vector<std::string>& texts) {
           // Settings are collected in the order given. DefaultSettings applies them in that
           // order, so for a repeated key the last one wins. The result of ParseSetting can be
           // ignored because the validator below has already accepted each text.
           for (const std::string& text : texts) {
             KeyValue setting;
             ParseSetting(text, &setting);
             out->settings.push_back(setting);
           }
         },
         "start with this value for KEY instead of the default\n"
         "(repeatable; a key the device does not report is added\n"
         "after its settings); \\xHH in VALUE is the byte HH and \\\\\n"
         "a backslash, e.g. PING3=\\x93\\x64\\x8C\\xB9ON\\x81\\x40 is\n"
         "\"電源ON　\" in Shift-JIS, the code page of real units")
      ->type_name("KEY=VALUE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(CLI::Validator(
          [](std::string& value) {
            KeyValue setting;
            return ParseSetting(value, &setting)
                       ? std::string()
                       : "invalid value '" + value +
                             "' (expected KEY=VALUE, with \\xHH for a byte and \\\\ for \\)";
          },
          ""));

  app->option_defaults()->group("Faults");
  AddValued(app, "--fault", "KIND",
            "none (default), silent (never answer, keep the connection\n"
            "open), close-early (reply without its terminator, then\n"
            "close), close-empty (close without a reply), endless (a\n"
            "reply that never ends), split-terminator (the reply in two\n"
            "pieces split inside its terminator)",
            "none, silent, close-early, close-empty, endless or split-terminator", &out->fault,
            ParseFault);
  AddValued(app, "--fault-on", "KIND",
            "limit the fault, and the pieces of --chunk and --trickle,\n"
            "to GETPARAM, TIME, LOGGET, LOGDEL, BZTEST or WRITE (the\n"
            "settings write); default all",
            "GETPARAM, TIME, LOGGET, LOGDEL, BZTEST, WRITE or all", &out->faultOn,
            [](const std::string& text, std::optional<RequestKind>* faultOn) {
              // An empty optional stands for "all". An unknown name also yields an empty optional,
              // which is why this case returns true on its own and the other one tests has_value.
              if (text == "all") {
                faultOn->reset();
                return true;
              }
              *faultOn = RequestKindFromName(text);
              return faultOn->has_value();
            });
  app->add_flag("--ignore-writes", out->ignoreWrites,
                "answer a settings write with OK but store nothing (a\n"
                "unit whose read-back differs from what was written)")
      ->disable_flag_override();
  AddValued(app, "--chunk", "N", "write every reply in pieces of N bytes, with TCP_NODELAY",
            "a piece size in bytes, 1 to 1048576", &out->chunkBytes, IntIn(1, 1 << 20));
  // Wraps IntIn for an optional target, so that the delay options can record that they were given
  // at all.
  const auto milliseconds = [](const std::string& text, std::optional<int>* result) {
    int value = 0;
    if (!IntIn(0, 600000)(text, &value)) {
      return false;
    }
    *result = value;
    return true;
  };
  AddValued(app, "--chunk-delay", "MS", "pause between pieces (default 2)",
            "milliseconds, 0 to 600000", &later->chunkDelay, milliseconds);
  AddValued(app, "--trickle", "MS",
            "a slow trickle: a pause of MS between pieces (pieces of\n"
            "one byte unless --chunk is given)",
            "milliseconds, 0 to 600000", &later->trickle, milliseconds);

  app->option_defaults()->group("Record");
  AddValued(app, "--record", "FILE",
            "append every request received to FILE, flushed before\n"
            "the answer: a line \"TCP <n>\" or \"UDP <n>\" (the request\n"
            "of a connection, a clock-set datagram), then its n raw\n"
            "bytes",
            "a file name", &out->recordPath, [](const std::string& text, std::string* path) {
              *path = text;
              // An empty name is refused because ProgramMain reads an empty recordPath as "do not
              // record".
              return !text.empty();
            });

  app->option_defaults()->group("Load");
  AddValued(app, "--max-connections", "N",
            "connections served at once (default 512); further\n"
            "ones wait in the listen queue until one ends",
            "a connection count, 1 to 65536", &out->maxConnections, IntIn(1, 65536));
  AddValued(app, "--idle-timeout", "MS",
            "close a connection whose peer sends nothing for MS while\n"
            "its request is incomplete or the device stays silent\n"
            "(default 30000; 0: never)",
            "milliseconds, 0 (none) to 3600000", &out->idleTimeoutMs, IntIn(0, 3600000));
  AddValued(app, "--send-timeout", "MS",
            "close a connection whose peer takes no reply bytes for\n"
            "MS (default 30000; 0: never)",
            "milliseconds, 0 (none) to 3600000", &out->sendTimeoutMs, IntIn(0, 3600000));

  // Last, so that its group comes last in the help.
  app->option_defaults()->group("Other");
  app->set_help_flag("-h,--help", "show this text");
  app->add_flag("--version", out->version, "show the version and the licence")
      ->disable_flag_override();
}

}  // namespace

// Works on local objects and copies them to *out at the end, so a failed parse leaves the caller's
// options unchanged and only sets *error.
bool ParseDevsimOptions(int argc, const char* const* argv, DevsimOptions* out, std::string* error) {
  DevsimOptions options;
  LaterValues later;
  CLI::App app{"", "vantrel-devsim"};
  DefineOptions(&app, &options, &later);
  bool help = false;
  // The order of the handlers matters: CallForHelp and ArgumentMismatch both derive from
  // ParseError, so the general handler must come last or it would take them all.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Answered once the rest is known good: an unknown option still fails.
    help = true;
  } catch (const CLI::ArgumentMismatch& e) {
    // A value missing (at the end, or before the next option): CLI11 names
    // the option before a colon. Otherwise a value given to a flag.
    const std::string text = e.what();
    // A message that starts with "--port:" becomes "option --port needs a value"; one without a
    // colon is passed on whole.
    const std::size_t colon = text.find(':');
    *error =
        colon == std::string::npos ? text : "option " + text.substr(0, colon) + " needs a value";
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }
  // Checked before help is answered, and only the first leftover word is named.
  if (const std::vector<std::string> rest = app.remaining(); !rest.empty()) {
    *error = "unknown option '" + rest.front() + "'";
    return false;
  }
  // Compares presence, not values, so even two equal delays, or a 0, are refused together.
  if (later.chunkDelay.has_value() && later.trickle.has_value()) {
    *error = "give --chunk-delay or --trickle, not both";
    return false;
  }
  // --version too; with both, the help is the answer.
  if (help || options.version) {
    // Only these two fields are written, and exactly one of them ends up true; the other fields of
    // *out keep what they held.
    out->help = help;
    out->version = !help;
    return true;
  }
  if (later.chunkDelay.has_value()) {
    options.pieceDelayMs = *later.chunkDelay;
  }
  // With neither delay option given, pieceDelayMs keeps its default.
  if (later.trickle.has_value()) {
    options.pieceDelayMs = *later.trickle;
    // A trickle without a piece size goes out a byte at a time.
    if (options.chunkBytes == 0) {
      // The range of --chunk starts at 1, so 0 means it was not given. "--trickle 50" alone gives
      // 1-byte pieces with a 50 ms pause; adding "--chunk 4" keeps pieces of 4.
      options.chunkBytes = 1;
    }
  }
  *out = options;
  return true;
}

// Declares the options on a scratch app that never parses anything; the two locals exist only as
// targets for the callbacks.
std::string UsageText() {
  DevsimOptions options;
  LaterValues later;
  CLI::App app{"", "vantrel-devsim"};
  DefineOptions(&app, &options, &later);
  return app.help();
}

// Built without CLI11, from the platform layer's version number and licence line, each on a line
// of its own.
std::string VersionAndLicenceText() {
  return "vantrel-devsim " + platform::VersionNumberText(platform::ProgramVersion()) + "\n" +
         platform::kLicenceLine + "\n";
}

}  // namespace vantrel::devsim
