// A process without file descriptors, for the tests of a socket that cannot
// be created.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "sanitizers.h"

namespace vantrel::testing {

// Why this build cannot run such a process, or nullptr when it can.
inline const char* WhyNoProcessWithoutDescriptors() {
#ifdef _WIN32
  return "needs a process without file descriptors; Windows has no limit that takes every socket "
         "handle from a process";
#else
  if (kUnderSanitizer) {
    // The sanitizer runtime itself needs file descriptors (it checks memory
    // through a pipe), so a process without any cannot run it.
    return "needs a process without file descriptors, which the sanitizer runtime cannot run in";
  }
  return nullptr;
#endif
}

// Takes every file descriptor from this process (a death test's child).
inline void DropAllDescriptors() {
#ifndef _WIN32
  rlimit none{0, 0};
  setrlimit(RLIMIT_NOFILE, &none);
#endif
}

}  // namespace vantrel::testing
