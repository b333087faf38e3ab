#include "ui/window/trace_text.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

// The pane's side: what it has shown, as the window keeps it.
struct Pane {
  std::string shown;
  std::uint64_t clears = 0;
  std::size_t length = 0;

  bool Sync(const TraceText& trace) {
    std::string text;
    bool replaceAll = false;
    if (!trace.Pending(clears, length, text, replaceAll)) {
      return false;
    }
    shown = replaceAll ? text : shown + text;
    return true;
  }
};

TEST(TraceText, TheTextStaysWholeAcrossItsBlocks) {
  // 150,000 lines of 14 bytes fill many of the text's blocks, and a line ends up
  // cut across each block's end.
  TraceText trace;
  std::string expected;
  Pane pane;
  for (int i = 0; i < 150000; ++i) {
    const std::string line = "KEY" + std::to_string(100000 + i % 900000) + " : \r\n";
    trace.Append(line);
    expected += line;
    if (i % 40000 == 0) {
      ASSERT_TRUE(pane.Sync(trace));
    }
  }
  ASSERT_EQ(trace.Size(), expected.size());
  EXPECT_TRUE(trace.Text() == expected);
  ASSERT_TRUE(pane.Sync(trace));
  EXPECT_TRUE(pane.shown == expected);
  EXPECT_FALSE(pane.Sync(trace));  // up to date
}

TEST(TraceText, AnEmptiedTraceReplacesThePanesText) {
  TraceText trace;
  Pane pane;
  trace.Append("GETPARAM 失敗\r\n");
  ASSERT_TRUE(pane.Sync(trace));
  trace.Clear();
  trace.Append("MODEL : 24\r\n");
  ASSERT_TRUE(pane.Sync(trace));
  EXPECT_EQ(pane.shown, "MODEL : 24\r\n");
  trace.Clear();
  ASSERT_TRUE(pane.Sync(trace));
  EXPECT_EQ(pane.shown, "");
  EXPECT_EQ(trace.Text(), "");
}

}  // namespace
}  // namespace vantrel::ui
