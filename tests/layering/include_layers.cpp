/*
 * Reports quoted includes that reach from one source folder into another that the layer table does
 * not permit. CheckTree gathers the headers and sources under src and tools and hands each one's
 * text to CheckFile, which maps both the file's own folder and the included path to a layer and
 * looks the pair up in the table. The table is constant and nothing else is shared, so CheckFile
 * also works alone on text held in memory.
 */
#include "include_layers.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantrel::layering {
namespace {

struct Layer {
  std::string_view name;
  // Not followed further: a layer reached only through another one must be listed here too, as
  // "cli" lists "platform" beside "link".
  std::vector<std::string_view> uses;  // besides itself
};

// The array size must equal the number of entries: a spare element would have an empty name, and
// FindLayer would then match it for folders that belong to no layer.
const std::array<Layer, 13>& Layers() {
  static const std::array<Layer, 13> layers = {{
      {"platform", {}},
      {"model", {"platform"}},
      {"hostnet", {"platform"}},
      {"link", {"platform", "model", "hostnet"}},
      {"cli", {"platform", "model", "hostnet", "link"}},
      {"ui/dialog", {"platform"}},
      {"ui/dialog/qt", {"platform", "ui/dialog"}},
      {"ui/dialog/win32", {"platform", "ui/dialog"}},
      {"ui/window", {"platform", "model", "hostnet", "link", "ui/dialog"}},
      {"ui",
       {"platform", "model", "hostnet", "link", "ui/dialog", "ui/dialog/qt", "ui/dialog/win32",
        "ui/window"}},
      {"app",
       {"platform", "model", "hostnet", "link", "ui/dialog", "ui/dialog/qt", "ui/dialog/win32",
        "ui/window", "ui"}},
      {"devsim", {"platform", "model"}},
      {"render-icon", {"platform", "ui/dialog", "ui/dialog/qt"}},
  }};
  return layers;
}

const Layer* FindLayer(std::string_view name) {
  for (const Layer& layer : Layers()) {
    if (layer.name == name)
      return &layer;
  }
  return nullptr;
}

// Matches whole path parts: "ui/dialog/qt" lies under "ui/dialog", but "uikit" does not lie under
// "ui".
bool StartsWithFolder(std::string_view folder, std::string_view prefix) {
  return folder == prefix ||
         (folder.size() > prefix.size() && folder.substr(0, prefix.size()) == prefix &&
          folder[prefix.size()] == '/');
}

// The quoted path of an #include line, or empty for any other line.
std::string_view QuotedInclude(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos || line[at] != '#')
    return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string_view::npos || line.substr(at, 7) != "include")
    return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string_view::npos || line[at] != '"')
    return {};
  const size_t end = line.find('"', at + 1);
  if (end == std::string_view::npos)
    return {};
  // A view into the caller's line, valid only until that line changes.
  return line.substr(at + 1, end - at - 1);
}

// The folder of a file under src/ or tools/, without that first part.
std::string_view SourceFolder(std::string_view file) {
  // "src/ui/dialog/a.cpp" gives "ui/dialog"; a file directly in src keeps "src", which is no
  // layer.
  const size_t slash = file.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "" : file.substr(0, slash);
  for (std::string_view top : {"src/", "tools/"}) {
    if (folder.substr(0, top.size()) == top)
      return folder.substr(top.size());
  }
  return folder;
}

}  // namespace

std::string LayerOfFolder(std::string_view folder) {
  std::string_view best;
  for (const Layer& layer : Layers()) {
    // The longest match wins, so "ui/dialog/qt" beats "ui" and "ui/dialog" whatever the table's
    // order.
    if (StartsWithFolder(folder, layer.name) && layer.name.size() > best.size())
      best = layer.name;
  }
  return std::string(best);
}

Violations CheckFile(std::string_view file, std::string_view text) {
  Violations violations;
  const std::string own = LayerOfFolder(SourceFolder(file));
  const Layer* layer = FindLayer(own);
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string_view path = QuotedInclude(line);
    // Lines without a quoted include give an empty path and leave here too.
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
      continue;  // a header beside the file
    const std::string where = std::string(file) + ":" + std::to_string(number) + ": ";
    if (layer == nullptr) {
      violations.push_back(where + std::string(SourceFolder(file)) + " names no layer");
      continue;
    }
    // Included paths are taken as written, without a leading "src/": "hostnet/adapters.h" gives
    // "hostnet", which a "model" file may not include.
    const std::string target = LayerOfFolder(path.substr(0, slash));
    if (target.empty()) {
      violations.push_back(where + std::string(path) + " names no layer");
      continue;
    }
    const bool allowed = target == own || std::find(layer->uses.begin(), layer->uses.end(),
                                                    target) != layer->uses.end();
    if (!allowed)
      violations.push_back(where + own + " may not include " + std::string(path));
  }
  return violations;
}

Violations CheckTree(const std::string& root) {
  namespace fs = std::filesystem;
  Violations violations;
  std::vector<std::string> files;
  for (const char* top : {"src", "tools"}) {
    // Throws if either folder is missing under root.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / top)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
        continue;
      // Forward slashes on every platform, as SourceFolder and the layer names expect.
      files.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting keeps the report the same between runs.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(fs::path(root) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (std::string& violation : CheckFile(file, text.str()))
      violations.push_back(std::move(violation));
  }
  return violations;
}

}  // namespace vantrel::layering
