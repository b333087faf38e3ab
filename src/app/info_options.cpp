/*
 * Answers --help and --version with text on the standard output. AnswerInfoOption looks through
 * the arguments, builds the whole text from kUsage and VersionLine, and writes it in one go. Its
 * return value tells the caller whether to end, and with which status, or to go on to the window.
 */
#include "info_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/version.h"

namespace vantrel::app {

namespace {

constexpr char kUsage[] = R"usage(Usage: vantrel [-aADDRESS] [-nADAPTER]

Opens the window for configuring a LAN-attached I/O alarm unit.

Start options (the value follows the letter without a blank; the letter is
upper or lower case, after "-" or "/"):
  -aADDRESS   put ADDRESS, the unit's IPv4 address or host name, into the
              address field and connect at once (also -A, /a, /A); a later
              -a wins
  -nADAPTER   select the entry of this PC's IPv4 address ADAPTER, in dotted
              decimal notation, in the adapter list (also -N, /n, /N)
  --screenshot=PATH
              run unattended: message boxes go to the standard error; once
              connected (give -a), save a PNG picture of the window to PATH
              and end (status 0 when saved, else 1)
  --help      show this text and end
  --version   show the version and end

Every other argument is ignored.
Example: vantrel -a192.168.0.10 -n192.168.0.5

)usage";

// "vantrel Version 1.00 (1.0.0.0)": the window's status text and the whole
// version number.
std::string VersionLine() {
  const platform::VersionNumbers v = platform::ProgramVersion();
  return "vantrel " + platform::VersionText(v) + " (" + platform::VersionNumberText(v) + ")\n";
}

}  // namespace

// Starts at 1 to pass over the program's name and returns at the first match, so --version --help
// prints the version only. The comparison is of whole arguments: --helpme does not match.
std::optional<int> AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (help || std::strcmp(argv[i], "--version") == 0) {
      // The help ends with the version line; the version names the licence.
      const std::string text =
          help ? kUsage + VersionLine() : VersionLine() + platform::kLicenceLine + "\n";
      std::fputs(text.c_str(), stdout);
      // Output may sit in the stream's buffer until now, so a write that fails, on a full disk for
      // instance, shows here and gives status 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel::app
