// --help and --version: answered on the standard output before the window,
// or anything else that needs a display, is made.
#pragma once

#include <optional>

namespace vantrel::app {

// When an argument is exactly --help or --version (the first of them
// counts), prints the usage text or the version and returns the exit status
// (0). Otherwise prints nothing and returns nothing: every other argument
// keeps its meaning for the window.
std::optional<int> AnswerInfoOption(int argc, char** argv);

}  // namespace vantrel::app
