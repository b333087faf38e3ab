// What the window benchmarks add to the others': the Qt platform they run on.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "../bench_support.h"

namespace vantrel::bench {

// The window benches measure a real X server. Without one (no DISPLAY and
// no platform chosen) they run on Qt's offscreen platform and say so: such
// figures leave out every round trip to the server. Qt also wants a runtime
// folder; without one it gets a private one (the same for every process the
// bench starts).
inline void PrepareQt() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::printf("no DISPLAY: Qt's offscreen platform (no X server round trips measured)\n");
  }
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    static char folder[] = "/tmp/vantrel-bench-XXXXXX";
    if (::mkdtemp(folder) != nullptr) {
      setenv("XDG_RUNTIME_DIR", folder, 1);
      std::atexit([] { ::rmdir(folder); });  // left alone if Qt put something there
    }
  }
}

}  // namespace vantrel::bench
