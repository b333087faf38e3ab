// vantrel --help and --version as a user runs them: without any display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
  int status = -1;     // the exit status, 128 + signal when a signal ended it
  std::string output;  // standard output and standard error together
};

// Runs the built program with no display of any kind in its environment.
ProgramRun RunWithoutDisplay(const std::string& arguments) {
  const std::string command =
      "timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" VANTREL_APP_PATH "' " +
      arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    run.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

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

vantrel Version 1.00 (1.0.0.0)
)usage";

TEST(InfoOptions, HelpPrintsUsageAndVersionWithoutADisplay) {
  const ProgramRun run = RunWithoutDisplay("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kUsage);
}

TEST(InfoOptions, VersionPrintsTheVersionAndTheLicenceWithoutADisplay) {
  const ProgramRun run = RunWithoutDisplay("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "vantrel Version 1.00 (1.0.0.0)\n"
            "Licensed under the Apache License, Version 2.0.\n");
}

// Among start options the first of the two counts and nothing connects.
TEST(InfoOptions, AnsweredWhereverTheyStand) {
  ProgramRun run = RunWithoutDisplay("-a127.0.0.1 /n127.0.0.1 --version --help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "vantrel Version 1.00 (1.0.0.0)\n"
            "Licensed under the Apache License, Version 2.0.\n");
  run = RunWithoutDisplay("--screenshot=/nonexistent/x.png --help -a127.0.0.1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kUsage);
}

}  // namespace
