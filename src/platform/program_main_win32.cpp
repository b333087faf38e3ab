#include "platform/program_arguments.h"

// The arguments arrive in UTF-16 (-municode): they go on in UTF-8, whatever
// the system's code page.
int wmain(int argc, wchar_t** argv) {
  vantrel::platform::Utf8Arguments arguments(argc, argv);
  return ProgramMain(arguments.count(), arguments.values());
}
