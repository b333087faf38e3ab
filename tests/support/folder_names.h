// The names in a folder, sorted: a side file left behind shows among them.
#pragma once

#include <string>
#include <vector>

namespace vantrel::testing {

std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace vantrel::testing
