/*
 * Holds the include rule against the real source tree, where one violation fails the run, and then
 * against small texts written into the tests. The table cases give CheckFile a path and a single
 * line and compare the complete message, so a change in wording breaks them as surely as a change
 * in the rule. The remaining tests cover how lines are counted and how LayerOfFolder picks a
 * layer. No state passes from one test to another, so they can run in any order.
 */
#include "include_layers.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::layering {
namespace {

TEST(IncludeLayers, TheSourceTreeKeepsItsLayers) {
  // CheckTree wants the project root, the folder that holds src/ and tools/, not src/ itself.
  const Violations violations = CheckTree(VANTREL_SOURCE_DIR);
  std::string listed;
  // Joined one to a line, so a failure lists every offending include at once.
  for (const std::string& violation : violations)
    listed += violation + "\n";
  EXPECT_TRUE(violations.empty()) << listed;
}

struct IncludeCase {
  // The folder in this path decides the including layer: link/exchange.h is fine from
  // src/link/exchange.cpp and flagged from src/model/units.h.
  const char* file;
  const char* line;
  const char* violation;  // empty when the include is allowed
};

TEST(IncludeLayers, FlagsEachIncludeAgainstTheLayers) {
  const IncludeCase cases[] = {
      // Downwards and within a layer.
      {"src/model/units.h", "#include \"platform/local_time.h\"", ""},
      {"src/link/exchange.cpp", "#include \"link/exchange.h\"", ""},
      {"src/link/exchange.cpp", "#include \"model/param_block.h\"", ""},
      {"src/cli/main.cpp", "  #  include \"link/exchange.h\"  // spaced", ""},
      {"src/ui/window/log_panel.cpp", "#include \"ui/dialog/dialog_window.h\"", ""},
      {"src/ui/dialog/qt/qt_dialog.cpp", "#include \"ui/dialog/dialog_backend.h\"", ""},
      {"src/app/main.cpp", "#include \"ui/dialog/qt/qt_dialog.h\"", ""},
      {"tools/devsim/server.cpp", "#include \"model/param_block.h\"", ""},
      // Headers beside the file, system headers and other lines.
      {"tools/devsim/server.cpp", "#include \"session.h\"", ""},
      {"src/model/units.h", "#include <link/exchange.h>", ""},
      {"src/model/units.h", "// #include \"link/exchange.h\"", ""},
      // Upwards and sideways.
      {"src/model/units.h", "#include \"link/exchange.h\"",
       "src/model/units.h:1: model may not include link/exchange.h"},
      {"src/platform/file_commit.h", "#include \"model/units.h\"",
       "src/platform/file_commit.h:1: platform may not include model/units.h"},
      {"src/link/exchange.cpp", "#include \"cli/exit_status.h\"",
       "src/link/exchange.cpp:1: link may not include cli/exit_status.h"},
      {"src/cli/main.cpp", "#include \"ui/window/trace_text.h\"",
       "src/cli/main.cpp:1: cli may not include ui/window/trace_text.h"},
      {"src/ui/window/panel.h", "#include \"cli/status_line.h\"",
       "src/ui/window/panel.h:1: ui/window may not include cli/status_line.h"},
      // The panels speak to the dialog layer's interface, never to a toolkit's
      // implementation of it.
      {"src/ui/window/vantrel_dlg.cpp", "#include \"ui/dialog/qt/qt_dialog.h\"",
       "src/ui/window/vantrel_dlg.cpp:1: ui/window may not include ui/dialog/qt/qt_dialog.h"},
      {"src/ui/dialog/qt/qt_dialog.cpp", "#include \"ui/dialog/win32/win32_dialog.h\"",
       "src/ui/dialog/qt/qt_dialog.cpp:1: ui/dialog/qt may not include "
       "ui/dialog/win32/win32_dialog.h"},
      {"src/ui/dialog/message_box.h", "#include \"ui/window/control_ids.h\"",
       "src/ui/dialog/message_box.h:1: ui/dialog may not include ui/window/control_ids.h"},
      // The simulated unit answers with its own code, never the tool's.
      {"tools/devsim/reply.cpp", "#include \"link/reply_assembler.h\"",
       "tools/devsim/reply.cpp:1: devsim may not include link/reply_assembler.h"},
      // A folder the layers do not know is named, so a new one gets its row.
      {"src/model/units.h", "#include \"export/csv.h\"",
       "src/model/units.h:1: export/csv.h names no layer"},
      {"src/export/csv.cpp", "#include \"model/units.h\"",
       "src/export/csv.cpp:1: export names no layer"},
  };
  for (const IncludeCase& c : cases) {
    const Violations violations = CheckFile(c.file, c.line);
    if (c.violation[0] == '\0') {
      // front() on an empty list would be undefined, but gtest evaluates the streamed text only
      // after the expectation has failed, when the list has an entry.
      EXPECT_TRUE(violations.empty()) << c.file << ": " << c.line << " -> " << violations.front();
    } else {
      // Must be an ASSERT: with no violation, front() below would read an empty list.
      ASSERT_EQ(violations.size(), 1u) << c.file << ": " << c.line;
      EXPECT_EQ(violations.front(), c.violation);
    }
  }
}

TEST(IncludeLayers, NamesTheLineOfTheInclude) {
  const Violations violations = CheckFile("src/hostnet/adapters.h",
                                          "#pragma once\n"
                                          "\n"
                                          "#include \"platform/ipv4.h\"\n"
                                          "#include \"link/exchange.h\"\n"
                                          "#include \"ui/vantrel_app.h\"\n");
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_EQ(violations[0], "src/hostnet/adapters.h:4: hostnet may not include link/exchange.h");
  EXPECT_EQ(violations[1], "src/hostnet/adapters.h:5: hostnet may not include ui/vantrel_app.h");
}

// A layer name matches whole path parts only. "ui/dialogs" starts with the letters of "ui/dialog"
// but falls back to "ui", and "linkage" does not count as "link".
TEST(IncludeLayers, TakesTheDeepestLayerOfAFolder) {
  EXPECT_EQ(LayerOfFolder("ui/dialog/qt"), "ui/dialog/qt");
  EXPECT_EQ(LayerOfFolder("ui/dialog"), "ui/dialog");
  EXPECT_EQ(LayerOfFolder("ui/window"), "ui/window");
  EXPECT_EQ(LayerOfFolder("ui"), "ui");
  EXPECT_EQ(LayerOfFolder("ui/dialogs"), "ui");
  EXPECT_EQ(LayerOfFolder("linkage"), "");
}

}  // namespace
}  // namespace vantrel::layering
