/*
 * Formats the four version numbers, with or without dots between all of them.
 */
#include "platform/version.h"

#include <cstdio>

namespace vantrel::platform {

std::string VersionText(const VersionNumbers& version) {
  // Four ints of at most 11 characters each fit with much room, and snprintf would cut the text
  // rather than overrun.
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

std::string VersionNumberText(const VersionNumbers& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.build) + "." + std::to_string(version.revision);
}

}  // namespace vantrel::platform
