/*
 * Builds the exit status part of the help from one table of numbers and texts. A command passes
 * the statuses it can give and gets their entries in the order it passed them; the full list is
 * read from the same table, so a status added there appears in both.
 */
#include "cli/exit_status_help.h"

#include <cstdio>
#include <iterator>

#include "cli/exit_status.h"

namespace vantrel::cli {

namespace {

struct StatusText {
  int status;
  const char* text;
};

// Continuation lines inside a text begin with six spaces because an entry's text starts in that
// column: two spaces of indent, then the number padded to three and one more space.
constexpr StatusText kStatusTexts[] = {
    {kExitOk, "success (with several units: every unit succeeded)"},
    {kExitSomeUnitsFailed,
     "several units: at least one did not succeed (each unit's line says why)"},
    {kExitUsage, "bad options or arguments"},
    {kExitRefused,
     "refused: the input was not accepted or the question was declined;\n"
     "      nothing was sent"},
    {kExitReadBackDiffers, "written, but the unit reads back other values (each field is listed)"},
    {kExitLocalFile, "a local file could not be read or written (standard output included)"},
    {kExitIncompleteLog,
     "log fetch: the reply is not the log asked for: cut short (no END\n"
     "      line, fewer records than asked, or none) or longer (more records,\n"
     "      bytes after END); what arrived is saved, never in place of an\n"
     "      earlier file when cut short, and the unit's log is never deleted"},
    {kExitFieldsLeftOut,
     "written and read back, but fields the unit does not have (a group\n"
     "      it does not report, a row of another model) were left out; --force\n"
     "      makes that a success"},
    {kExitFailureBase + 1, "socket cannot be created        (the window's failure code 1)"},
    {kExitFailureBase + 2, "the address does not resolve    (2)"},
    {kExitFailureBase + 3, "connect failed or timed out     (3)"},
    {kExitFailureBase + 4,
     "communication failed, or the unit did not finish within\n"
     "      --timeout (4)"},
    {kExitFailureBase + 5, "the unit's model is not known   (5)"},
    {kExitFailureBase + 6, "the clock reply is unusable     (6)"},
    {kExitBasicMode, "the unit is in BASIC mode"},
};

}  // namespace

std::string ExitStatusHelp(const std::vector<int>& statuses) {
  std::string text = "Exit status:";
  for (const int status : statuses) {
    // A status with no entry in the table adds nothing to the help, so a new status needs a row
    // here to be seen.
    for (const StatusText& entry : kStatusTexts) {
      if (entry.status == status) {
        // Left-aligned padding keeps the texts in one column: 5 and 17 both take four characters.
        // The buffer has room for six digits, the space and the terminating null.
        char number[8];
        std::snprintf(number, sizeof number, "%-3d ", status);
        text += std::string("\n  ") + number + entry.text;
      }
    }
  }
  return text;
}

// Gives the table's own order, which is then the order of the program's full list.
std::vector<int> AllExitStatuses() {
  std::vector<int> statuses;
  for (const StatusText& entry : kStatusTexts) {
    statuses.push_back(entry.status);
  }
  return statuses;
}

}  // namespace vantrel::cli
