/*
 * Collects the bare name of each direct entry, subfolders included, and sorts them because
 * directory iteration gives no fixed order.
 */
#include "folder_names.h"

#include <algorithm>
#include <filesystem>

namespace vantrel::testing {

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vantrel::testing
