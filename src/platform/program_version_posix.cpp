/*
 * Returns the version numbers the VANTREL_VERSION macros held when this was compiled.
 */
#include "platform/version.h"

namespace vantrel::platform {

VersionNumbers ProgramVersion() {
  return VersionNumbers{VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH,
                        VANTREL_VERSION_TWEAK};
}

}  // namespace vantrel::platform
