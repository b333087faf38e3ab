// The program's own version, as the build stamps it, and its status text; the
// licence every program names beside its version.
#pragma once

#include <string>

namespace vantrel::platform {

struct VersionNumbers {
  int major = 0;
  int minor = 0;
  int build = 0;
  int revision = 0;
};

// The version the build stamped into the program (1.0.0.0 for this release).
VersionNumbers ProgramVersion();

// "Version %d.%d%d%d" when the revision is not 0, else "Version %d.%d%d":
// 1.2.3.4 gives "Version 1.234", 1.0.0.0 gives "Version 1.00".
std::string VersionText(const VersionNumbers& version);

// The four numbers with dots between them: "1.0.0.0".
std::string VersionNumberText(const VersionNumbers& version);

// The line each program's --version prints after its version.
inline constexpr char kLicenceLine[] = "Licensed under the Apache License, Version 2.0.";

}  // namespace vantrel::platform
