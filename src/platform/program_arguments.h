// The command-line programs' arguments in UTF-8. Windows hands them to wmain
// in UTF-16; elsewhere main's bytes are used as they are. A program that
// links vantrel_program_main defines ProgramMain: its main (wmain on
// Windows, built with -municode) is in program_main_<os>.cpp and calls it.
#pragma once

#include <string>
#include <vector>

// The program's own entry, with its arguments in UTF-8.
int ProgramMain(int argc, char** argv);

namespace vantrel::platform {

// Windows only: the UTF-16 arguments as UTF-8 texts.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, wchar_t** argv);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  // argv for main: count() texts and a null pointer, valid while this lives.
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace vantrel::platform
