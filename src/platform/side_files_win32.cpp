#include "platform/side_files.h"

namespace vantrel::platform {

// Ctrl+C ends a console program at once here; its side files stay (the
// writer holds them open, so they could not be removed while it runs).
void RemoveSideFilesOnSignal() {}

}  // namespace vantrel::platform
