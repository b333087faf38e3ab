// The program's arguments in UTF-8. Windows hands them to wmain in UTF-16;
// elsewhere main's bytes are used as they are. Windows only.
#pragma once

#include <string>
#include <vector>

namespace vantrel::platform {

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
