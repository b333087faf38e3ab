// The side files a program is writing, noted so that a signal that ends it
// can remove them: an interrupted write leaves no half file behind.
#pragma once

#include <string>

namespace vantrel::platform {

// Notes a side file; returns its ticket for ForgetSideFile, or -1 when the
// table is full (the file is then not removed on a signal).
int NoteSideFile(const std::string& path);
// The side file is renamed or removed: nothing more to do for it.
void ForgetSideFile(int ticket);

// From now on SIGINT, SIGTERM and SIGHUP remove the side files noted, then
// end the program by the same signal, so that its exit status is 128 + the
// signal's number as shells expect. Only on POSIX; elsewhere nothing.
void RemoveSideFilesOnSignal();

}  // namespace vantrel::platform
