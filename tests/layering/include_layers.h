// Which layer of the program may include which: the platform at the bottom,
// the model and the host's network list on it, the link over those, the
// command-line tool and the window over the link, the programs on top; the
// simulated unit stands apart and uses the platform and the model only, so it
// never answers with the tool's own code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::layering {

// The layer a source folder belongs to: its path under src/ or tools/
// ("link", "ui/dialog/qt", "devsim"); an include's layer is the longest
// layer name its folder starts with. Empty when no layer matches.
std::string LayerOfFolder(std::string_view folder);

// One include that goes against the layers, as "FILE:LINE: LAYER may not
// include PATH" (or "... names no layer" for a folder the rule lacks).
using Violations = std::vector<std::string>;

// The includes of one file's text against the rule; file is its path from the
// project root ("src/model/units.h").
Violations CheckFile(std::string_view file, std::string_view text);

// Every .h and .cpp under src/ and tools/ of the tree at root.
Violations CheckTree(const std::string& root);

}  // namespace vantrel::layering
