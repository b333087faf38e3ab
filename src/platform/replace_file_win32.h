// The call that puts a new file in place of an old one on Windows, behind a
// seam: tests put a stand-in there that fails with each error ReplaceFileW
// documents, leaving the files as the call documents for that error.
// Windows only.
#pragma once

#include <windows.h>

namespace vantrel::platform {

using ReplaceFileCall = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                      DWORD flags, LPVOID exclude, LPVOID reserved);

// The call the durable writer makes; ReplaceFileW unless a test put another.
ReplaceFileCall ReplaceFileFunction();
// nullptr puts ReplaceFileW back.
void UseReplaceFileForTests(ReplaceFileCall call);

}  // namespace vantrel::platform
