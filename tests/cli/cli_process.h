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

// A fresh folder under the test's temporary folder.
std::string MakeTempFolder(const std::string& name);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vantrel::testing
