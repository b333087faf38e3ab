// Each installed program's man page (data/man/<program>.1.in) lists the same
// options as the program's --help: an option added to one and not the other
// fails here. Compared are the option names ("-x", "--long-name"): in the
// help text, those that start an indented line of the option list; in the
// man page, those in the tag lines (after .TP) of its OPTIONS and COMMANDS
// sections. A short option written with its value attached ("-aADDRESS")
// counts as "-a". A program with commands ("prog clock show") lists the
// commands in its help; their own --help texts count too, so the names are
// compared over the program as a whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using OptionNames = std::set<std::string>;

struct InstalledProgram {
  const char* name;
  const char* path;
};

std::vector<InstalledProgram> InstalledPrograms() {
  std::vector<InstalledProgram> programs = {{"vantrel-devsim", VANTREL_DEVSIM_PATH}};
#ifdef VANTREL_WINDOW_PATH
  programs.push_back({"vantrel", VANTREL_WINDOW_PATH});
#endif
#ifdef VANTREL_CLI_PATH
  programs.push_back({"vantrel-cli", VANTREL_CLI_PATH});
#endif
  return programs;
}

// The option names written in one piece of text: "-x" for a short option
// (with any attached value dropped), "--name" for a long one.
void AddOptionNames(const std::string& text, OptionNames* names) {
  static const std::regex kOption(R"((?:^|[\s,\[|"])(--[A-Za-z0-9][A-Za-z0-9-]*|-[A-Za-z]))");
  for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it) {
    names->insert((*it)[1]);
  }
}

// Help text: the lines of the option list start with one to four blanks and a
// "-" (deeper lines continue a description); the option part ends where two
// blanks lead to the description.
OptionNames OptionsInHelp(const std::string& help) {
  OptionNames names;
  std::istringstream lines(help);
  std::string line;
  static const std::regex kOptionLine(R"(^ {1,4}(-\S.*?)(?: {2,}.*)?$)");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, kOptionLine)) {
      AddOptionNames(match[1], &names);
    }
  }
  return names;
}

// The commands a help text lists: the lines under a heading "Subcommands:" or
// "Commands:", each a name and its description, up to the next blank line.
std::vector<std::string> CommandsInHelp(const std::string& help) {
  std::vector<std::string> commands;
  std::istringstream lines(help);
  std::string line;
  bool inCommands = false;
  static const std::regex kHeading(R"(^(sub)?commands:\s*$)", std::regex::icase);
  static const std::regex kCommandLine(R"(^ {1,4}([a-z][a-z0-9-]*)(?: .*)?$)");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, kHeading)) {
      inCommands = true;
    } else if (line.find_first_not_of(" \t") == std::string::npos) {
      inCommands = false;
    } else if (inCommands && std::regex_match(line, match, kCommandLine)) {
      commands.push_back(match[1]);
    }
  }
  return commands;
}

// Man page: the tag line after each .TP inside the OPTIONS and COMMANDS
// sections, with the font macro and roff escapes taken off ("\-" is a minus sign).
OptionNames OptionsInManPage(const std::string& page) {
  OptionNames names;
  std::istringstream lines(page);
  std::string line;
  bool inOptionList = false;
  bool tagNext = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inOptionList =
          line.find("OPTIONS") != std::string::npos || line.find("COMMANDS") != std::string::npos;
      continue;
    }
    if (!inOptionList) {
      continue;
    }
    if (line.rfind(".TP", 0) == 0) {
      tagNext = true;
      continue;
    }
    if (tagNext) {
      tagNext = false;
      std::string tag = std::regex_replace(line, std::regex(R"(^\.[A-Z]+\s*)"), "");
      tag = std::regex_replace(tag, std::regex(R"(\\-)"), "-");
      tag = std::regex_replace(tag, std::regex(R"(\\f[BIRP]|\\c|\\&)"), "");
      AddOptionNames(" " + tag, &names);
    }
  }
  return names;
}

struct RunResult {
  int exitStatus = -1;
  std::string output;
};

RunResult RunForOutput(const std::string& command) {
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, got);
  }
  const int status = pclose(pipe);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string JoinNames(const OptionNames& names) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : " ") + name;
  }
  return text.empty() ? "(none)" : text;
}

// The option names of a program's help and of the help of every command
// under it; words is the command's path after the program ("" or " clock
// show"). False, with what failed, when a --help does not end with 0.
bool CollectHelpOptions(const std::string& program, const std::string& words, int depth,
                        OptionNames* names, std::string* failure) {
  const RunResult help = RunForOutput("'" + program + "'" + words + " --help");
  if (help.exitStatus != 0) {
    *failure = "'" + words + " --help' ended with " + std::to_string(help.exitStatus) + ":\n" +
               help.output;
    return false;
  }
  const OptionNames own = OptionsInHelp(help.output);
  if (own.empty()) {
    *failure = "'" + words + " --help' lists no option:\n" + help.output;
    return false;
  }
  names->insert(own.begin(), own.end());
  constexpr int kDeepestCommand = 3;
  for (const std::string& command : CommandsInHelp(help.output)) {
    if (depth == kDeepestCommand) {
      *failure = "'" + words + " " + command + "': commands nested too deep";
      return false;
    }
    if (!CollectHelpOptions(program, words + " " + command, depth + 1, names, failure)) {
      return false;
    }
  }
  return true;
}

TEST(ManPageOptions, ReadersTakeTheOptionNames) {
  const std::string help =
      "Usage: prog [options]\n"
      "A -z in prose and\n"
      "  --address A        bind to A (unlike --other)\n"
      "  -h, --help         this text\n"
      "  -aADDRESS, -AADDRESS  connect\n"
      "                     continued; --not-an-option\n"
      "              -z continued too\n";
  EXPECT_EQ(JoinNames(OptionsInHelp(help)), "--address --help -A -a -h");

  const std::string withCommands =
      "Usage: prog [OPTIONS] SUBCOMMAND\n\n"
      "Options:\n"
      "  -h,--help                   Print this help message and exit\n"
      "  -j,--jobs INT:INT in [1 - 256]\n"
      "                              units at once\n\n"
      "Subcommands:\n"
      "  clock                       the unit's clock\n"
      "  log-fetch                   fetch the log\n\n"
      "Exit status:\n"
      "  0   success\n";
  EXPECT_EQ(JoinNames(OptionsInHelp(withCommands)), "--help --jobs -h -j");
  const std::vector<std::string> commands = CommandsInHelp(withCommands);
  EXPECT_EQ(commands, (std::vector<std::string>{"clock", "log-fetch"}));

  const std::string page =
      ".SH SYNOPSIS\n.TP\n.B \\-\\-synopsis\n"
      ".SH OPTIONS\n.SS Device\n.TP\n.BI \\-\\-address \" A\"\n"
      "Bind to A, unlike \\-\\-other.\n"
      ".TP\n.BR \\-h \", \" \\-\\-help\n.TP\n.BI \\-a address\n"
      ".TP\n.BI \\-\\-screenshot= path\n"
      ".SH COMMANDS\n.TP\n.B log fetch\n.TP\n.BI \\-\\-format \" F\"\n"
      ".SH EXIT STATUS\n.TP\n.B \\-\\-after\n";
  EXPECT_EQ(JoinNames(OptionsInManPage(page)), "--address --format --help --screenshot -a -h");
}

TEST(ManPageOptions, EveryProgramsManPageMatchesItsHelp) {
  for (const InstalledProgram& program : InstalledPrograms()) {
    SCOPED_TRACE(program.name);
    const std::string pagePath =
        std::string(VANTREL_SOURCE_DIR) + "/data/man/" + program.name + ".1.in";
    std::ifstream pageFile(pagePath);
    ASSERT_TRUE(pageFile.good()) << program.name << " has no man page " << pagePath;
    std::stringstream page;
    page << pageFile.rdbuf();

    OptionNames inHelp;
    std::string failure;
    ASSERT_TRUE(CollectHelpOptions(program.path, "", 0, &inHelp, &failure)) << failure;
    EXPECT_EQ(JoinNames(OptionsInManPage(page.str())), JoinNames(inHelp))
        << "the man page (first) and --help (second) list different options";
  }
}

}  // namespace
