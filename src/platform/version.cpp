#include "platform/version.h"

#include <cstdio>

namespace vantrel::platform {

VersionNumbers ProgramVersion() {
  return VersionNumbers{VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH,
                        VANTREL_VERSION_TWEAK};
}

std::string VersionText(const VersionNumbers& version) {
  char text[4096];
  if (version.revision != 0) {
    std::snprintf(text, sizeof text, "Version %d.%d%d%d", version.major, version.minor,
                  version.build, version.revision);
  } else {
    std::snprintf(text, sizeof text, "Version %d.%d%d", version.major, version.minor,
                  version.build);
  }
  return text;
}

}  // namespace vantrel::platform
