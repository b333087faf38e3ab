/*
 * Builds a null-terminated argv of UTF-8 texts.
 */
#include "platform/program_arguments.h"

#include "platform/wide_text.h"

namespace vantrel::platform {

Utf8Arguments::Utf8Arguments(int argc, wchar_t** argv) {
  for (int i = 0; i < argc; ++i) {
    texts_.push_back(Utf8FromWide(argv[i]));
  }
  // A second pass, because growing texts_ can move the strings and leave earlier pointers
  // dangling.
  for (std::string& text : texts_) {
    pointers_.push_back(text.data());
  }
  pointers_.push_back(nullptr);
}

}  // namespace vantrel::platform
