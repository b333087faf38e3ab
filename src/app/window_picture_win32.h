// A picture of a Win32 window as the screen shows it, saved as a PNG file:
// for the demo's screenshot and the window's tests.
#pragma once

#include <windows.h>

#include <string>

namespace vantrel::app {

// The window with its title bar and frame, written to `path` (UTF-8);
// false when it could not be captured or written.
bool SaveWindowPicture(HWND hwnd, const std::string& path);

}  // namespace vantrel::app
