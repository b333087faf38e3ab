// Opening and looking at a file by its name. Names are UTF-8 on every OS;
// on Windows they reach the wide API, so any name the file system holds
// (Japanese included) can be used, whatever the system's code page.
#pragma once

#include <cstdio>
#include <string>

namespace vantrel::platform {

// std::fopen with a UTF-8 name: nullptr with errno set when it fails
// (EILSEQ on Windows for a name that is not UTF-8).
std::FILE* OpenFile(const std::string& path, const char* mode);

// Whether the path names an existing folder (a link to one counts).
bool IsFolder(const std::string& path);

// Whether the path names an existing regular file (a link to one counts): a
// device, a FIFO or a folder does not.
bool IsRegularFile(const std::string& path);

// Makes the folder unless it exists. 0, or the errno of the failure (EEXIST
// when something that is no folder has its name).
int MakeFolder(const std::string& path);

}  // namespace vantrel::platform
