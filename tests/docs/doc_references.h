// The references that README.md and the notes in docs/ make to the project:
// every repository path they name must exist, every link to another file must
// lead to one, and every preset they name must be in CMakePresets.json. A
// document that names a file after it moved or went is caught here.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::docs {

// One reference that does not hold, as "DOCUMENT:LINE: what is wrong".
using Problems = std::vector<std::string>;

// The preset names of a CMakePresets.json text.
std::set<std::string> PresetNames(std::string_view presetsJson);

// The references of one document's text. `document` is its path from the
// repository's root ("docs/windows.md"): links resolve from its folder. A
// path's part written as a pattern (`src/cli/command_<name>.cpp`,
// `src/platform/*_win32.cpp`) is checked up to its folder, and a `*` must
// match a file there.
Problems CheckDocument(const std::string& root, std::string_view document, std::string_view text,
                       const std::set<std::string>& presets);

// README.md and every docs/*.md of the tree at root.
Problems CheckDocuments(const std::string& root);

}  // namespace vantrel::docs
