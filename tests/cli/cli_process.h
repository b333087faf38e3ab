// Runs the built vantrel-cli as a child process and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace vantrel::testing {

struct CliRun {
  int status = -1;  // exit status; 128 + signal; -1 when it could not run
  std::string out;
  std::string err;
};

// Runs vantrel-cli with the arguments; `input` is its standard input.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "");

// {"--udp-port", N} with a free UDP port N, for a simulator's clock-set
// datagram: under Wine simulators one after the other, or of other tests
// at once, cannot share the fixed port even on other addresses. The
// simulator of a test that looks for datagrams gets it, and the program the
// same --udp-port.
std::vector<std::string> OwnClockSetPort();

// A fresh folder under the test's temporary folder.
std::string MakeTempFolder(const std::string& name);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vantrel::testing
