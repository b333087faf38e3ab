/*
 * Checks documents line by line against the files on disk. CheckDocuments reads the preset names
 * once, then hands README.md and each note to CheckDocument, which picks paths, links and presets
 * out of a line with regular expressions. Paths and links go through MissingPart, which walks them
 * part by part; an empty result means the reference holds. Within a line, problems come in the
 * order repository paths, root files, links, presets.
 */
#include "doc_references.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vantrel::docs {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `*` matches any run of characters; everything else itself.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty())
    return name.empty();
  if (pattern.front() == '*') {
    // The star takes no characters at first, then one more each time, up to the whole name. For
    // `*_win32.cpp` and socket_win32.cpp the rest matches once 6 characters are skipped.
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchesPattern(pattern.substr(1), name.substr(skip)))
        return true;
    }
    return false;
  }
  return !name.empty() && pattern.front() == name.front() &&
         MatchesPattern(pattern.substr(1), name.substr(1));
}

// Empty when the repository path (from root) exists, else what is missing.
std::string MissingPart(const fs::path& root, const std::string& path) {
  // Holds the parts walked so far, so the result ends at the first one missing:
  // src/tool/command_<name>.cpp gives src/tool when that folder is not there.
  fs::path sofar;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // A trailing or doubled slash gives an empty part.
    if (part.empty() || part == ".")
      continue;
    if (part.find('<') != std::string::npos)
      break;  // a placeholder: its folder is what there is to check
    if (part.find('*') != std::string::npos) {
      std::error_code error;
      // With the error code, a folder that cannot be opened is an empty range instead of an
      // exception, and the pattern is then reported. The first entry that matches settles the
      // whole path; parts after the starred one are not looked at.
      for (const fs::directory_entry& entry : fs::directory_iterator(root / sofar, error)) {
        if (MatchesPattern(part, entry.path().filename().string()))
          return {};
      }
      return (sofar / part).generic_string();
    }
    sofar /= part;
    std::error_code error;
    if (!fs::exists(root / sofar, error))
      return sofar.generic_string();
  }
  return {};
}

// The dot is one of the path characters, so a path that ends a sentence is matched with its full
// stop: `src/cli/main.cpp.` has to become `src/cli/main.cpp` before the lookup.
std::string TrimTrailingPunctuation(std::string path) {
  while (!path.empty() && std::string_view(".,:;").find(path.back()) != std::string_view::npos)
    path.pop_back();
  return path;
}

}  // namespace

std::set<std::string> PresetNames(std::string_view presetsJson) {
  // Matches the text without parsing the JSON, so the names of configure, build and other presets
  // all land in one set, each once.
  static const std::regex kName(R"re("name"\s*:\s*"([^"]+)")re");
  std::set<std::string> names;
  const std::string text(presetsJson);
  for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

Problems CheckDocument(const std::string& root, std::string_view document, std::string_view text,
                       const std::set<std::string>& presets) {
  // A path that starts at one of the repository's top folders, not inside
  // another path (build-tests/src/... is a build's, /usr/share/... the system's).
  static const std::regex kRepositoryPath(
      R"re((^|[^A-Za-z0-9_./<>*-])((?:\.ci|bench|cmake|contrib|data|docs|scripts|src|tests|tools)/[A-Za-z0-9_./<>*-]*))re");
  // Group 1 takes the character before the name, since this regex grammar has no lookbehind; group
  // 2 is the name. The lookahead refuses a longer word: LICENSES does not count as LICENSE.
  static const std::regex kRootFile(
      R"re((^|[^A-Za-z0-9_./-])(README\.md|LICENSE|CMakeLists\.txt|CMakePresets\.json|\.clang-tidy)(?![A-Za-z0-9_.]))re");
  static const std::regex kLink(R"re(\]\(([^)\s]+)\))re");
  static const std::regex kPreset(
      R"re(--preset[ =]+([a-z][a-z0-9-]*)|`([a-z][a-z0-9-]*)` preset|preset `([a-z][a-z0-9-]*)`)re");

  Problems problems;
  const fs::path rootPath(root);
  // Empty for README.md, so its links resolve from the root; "docs" for docs/windows.md.
  const fs::path folder = fs::path(std::string(document)).parent_path();
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string where = std::string(document) + ":" + std::to_string(number) + ": ";
    auto check = [&](const std::string& path, const fs::path& from) {
      const std::string missing = MissingPart(rootPath / from, path);
      const std::string problem = where + path + " names " + missing + ", which does not exist";
      // A link such as [LICENSE](LICENSE) names its file twice: one problem.
      if (!missing.empty() &&
          std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(problem);
    };
    for (const std::regex* pattern : {&kRepositoryPath, &kRootFile}) {
      for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it)
        check(TrimTrailingPunctuation((*it)[2]), {});
    }
    for (std::sregex_iterator it(line.begin(), line.end(), kLink), end; it != end; ++it) {
      std::string target = (*it)[1];
      // Web and mail addresses and anchors within the document name no file. front() has a
      // character to read because kLink demands at least one.
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
          target.rfind("mailto:", 0) == 0 || target.front() == '#')
        continue;
      // windows.md#installer becomes windows.md; without a '#', find gives npos and the whole
      // target stays.
      target = target.substr(0, target.find('#'));
      check(target, folder);
    }
    for (std::sregex_iterator it(line.begin(), line.end(), kPreset), end; it != end; ++it) {
      // The three spellings have a group each, and a match fills just one; the other two convert
      // to empty strings.
      for (int group = 1; group <= 3; ++group) {
        const std::string name = (*it)[group];
        if (!name.empty() && presets.count(name) == 0)
          problems.push_back(where + "preset " + name + " is not in CMakePresets.json");
      }
    }
  }
  return problems;
}

Problems CheckDocuments(const std::string& root) {
  const fs::path rootPath(root);
  const std::set<std::string> presets = PresetNames(ReadFile(rootPath / "CMakePresets.json"));
  std::vector<std::string> documents = {"README.md"};
  std::error_code error;
  // If docs cannot be opened, README.md is the only document checked. Subfolders of docs are not
  // entered.
  for (const fs::directory_entry& entry : fs::directory_iterator(rootPath / "docs", error)) {
    if (entry.path().extension() == ".md")
      documents.push_back("docs/" + entry.path().filename().string());
  }
  Problems problems;
  for (const std::string& document : documents) {
    const Problems found = CheckDocument(root, document, ReadFile(rootPath / document), presets);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  return problems;
}

}  // namespace vantrel::docs
