// The reason shown when saving a file fails: Japanese for the failures an
// operator meets most (a missing folder, a read-only or full disk, no
// permission, a path through a file, a file too large), the system's own
// text for the rest.
#pragma once

#include <string>

namespace vantrel::ui {

// error: an errno value; 0 when the cause is unknown.
std::string SaveFailureReason(int error);

}  // namespace vantrel::ui
