/*
 * Tests the reference checker on the project's own tree, then on a tiny tree whose contents are
 * known, and the preset reader by itself. The fixture builds the tiny tree before each of its
 * tests and removes it afterwards. Document texts go straight to CheckDocument, so a document such
 * as docs/index.md need not exist on disk. Problems are compared as one joined text, which makes
 * their wording, number and order all count.
 */
#include "doc_references.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vantrel::docs {
namespace {

namespace fs = std::filesystem;

// Ends each problem with a newline, so a single expected problem equals its text plus "\n", and a
// second one would break the comparison.
std::string Listed(const Problems& problems) {
  std::string listed;
  for (const std::string& problem : problems)
    listed += problem + "\n";
  return listed;
}

TEST(DocReferences, TheReadmeAndTheNotesNameOnlyWhatIsThere) {
  // Runs on the tree that VANTREL_SOURCE_DIR names, so moving a file without updating the
  // documents that mention it fails here.
  const Problems problems = CheckDocuments(VANTREL_SOURCE_DIR);
  EXPECT_TRUE(problems.empty()) << Listed(problems);
}

// A small tree of its own: scripts/run-tests.sh, src/cli/main.cpp,
// src/platform/socket_win32.cpp, docs/windows.md.
class DocReferencesInTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the fixture's tests out of each other's folders when they run side by
    // side.
    root_ = fs::temp_directory_path() /
            ("vantrel-doc-references-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a tree under the same name, and its files could make
    // a missing path seem present.
    fs::remove_all(root_);
    for (const char* file : {"scripts/run-tests.sh", "src/cli/main.cpp",
                             "src/platform/socket_win32.cpp", "docs/windows.md"}) {
      // An ofstream creates no folders, so the parents come first. The content is never read; only
      // the file's existence matters.
      fs::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << "x";
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

struct ReferenceCase {
  const char* document;
  const char* text;
  const char* problem;  // empty when every reference holds
};

TEST_F(DocReferencesInTree, FlagsEachReferenceThatDoesNotHold) {
  // With these two names known, nightly and fast are the problems. NAME passes because a preset
  // name has to start with a lowercase letter to be recognised.
  const std::set<std::string> presets = {"default", "sanitize"};
  // The tree holds no root files, so LICENSE is missing from it. A missing link target is reported
  // relative to the document's folder: building.md, not docs/building.md.
  const ReferenceCase cases[] = {
      {"README.md", "Run `bash scripts/run-tests.sh`.", ""},
      {"README.md", "Run `bash scripts/run-test.sh`.",
       "README.md:1: scripts/run-test.sh names scripts/run-test.sh, which does not exist"},
      {"README.md", "see src/cli/main.cpp.", ""},
      {"README.md", "see src/cli/mian.cpp, then",
       "README.md:1: src/cli/mian.cpp names src/cli/mian.cpp, which does not exist"},
      // Paths that are no repository's: a build's output and the system's.
      {"README.md", "build-tests/src/cli/vantrel-cli and /usr/share/common-licenses/Apache-2.0",
       ""},
      // Patterns: checked up to their folder; a `*` must match a file.
      {"README.md", "`src/cli/command_<name>.cpp`", ""},
      {"README.md", "`src/tool/command_<name>.cpp`",
       "README.md:1: src/tool/command_<name>.cpp names src/tool, which does not exist"},
      {"README.md", "`src/platform/*_win32.cpp`", ""},
      {"README.md", "`src/platform/*_posix.cpp`",
       "README.md:1: src/platform/*_posix.cpp names src/platform/*_posix.cpp, which does not "
       "exist"},
      // Links resolve from the document's folder; addresses are not checked.
      {"docs/index.md", "[Windows](windows.md#installer), [site](https://example.org)", ""},
      {"docs/index.md", "[Build](building.md)",
       "docs/index.md:1: building.md names building.md, which does not exist"},
      {"README.md", "[Windows](docs/windows.md)", ""},
      // Root files.
      {"README.md", "the licence is in LICENSE",
       "README.md:1: LICENSE names LICENSE, which does not exist"},
      // Presets.
      {"README.md", "`cmake --preset sanitize`, the `default` preset", ""},
      {"README.md", "ctest --preset nightly",
       "README.md:1: preset nightly is not in CMakePresets.json"},
      {"README.md", "the `fast` preset", "README.md:1: preset fast is not in CMakePresets.json"},
      {"README.md", "cmake --preset NAME", ""},
  };
  for (const ReferenceCase& c : cases) {
    const Problems problems = CheckDocument(root_.string(), c.document, c.text, presets);
    // EXPECT lets the remaining cases run after a failure, and the printed text tells which case
    // it was.
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty()) << c.text << "\n" << Listed(problems);
    } else {
      EXPECT_EQ(Listed(problems), std::string(c.problem) + "\n") << c.text;
    }
  }
}

TEST_F(DocReferencesInTree, NamesTheLineOfEachProblem) {
  const Problems problems =
      CheckDocument(root_.string(), "README.md", "fine\n\nscripts/gone.sh\n", {"default"});
  EXPECT_EQ(Listed(problems),
            "README.md:3: scripts/gone.sh names scripts/gone.sh, which does not exist\n");
}

// A hidden preset counts, a space before the colon is accepted, and "default", named in two
// sections, appears once.
TEST(DocReferences, ReadsThePresetNames) {
  EXPECT_EQ(PresetNames(R"({"configurePresets": [{"name": "base", "hidden": true},
      {"name" : "default"}], "buildPresets": [{"name": "default"}]})"),
            (std::set<std::string>{"base", "default"}));
}

}  // namespace
}  // namespace vantrel::docs
