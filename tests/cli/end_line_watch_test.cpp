// Whether a log reply's first terminator line was END, wherever the reply is
// cut into the pieces it arrives in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/unit_operations.h"

namespace vantrel::cli {
namespace {

struct WatchCase {
  const char* name;
  std::string reply;
  bool endLineSeen;
};

// The watch's answer for the reply cut into pieces at the given ends.
bool Watched(const std::string& reply, const std::vector<std::size_t>& cuts) {
  EndLineWatch watch;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    watch.Take(std::string_view(reply).substr(from, cut - from));
    from = cut;
  }
  watch.Take(std::string_view(reply).substr(from));
  return watch.EndLineSeen();
}

TEST(EndLineWatch, TheFirstTerminatorWhereverThePiecesEnd) {
  const std::string records = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text += std::to_string(765244800 + 60 * i) + ",DI1 ON\r\n";
    }
    return text;
  }();
  const WatchCase cases[] = {
      {"END", "1,a\r\nEND\r\n", true},
      {"OK", "1,a\r\nOK\r\n", false},
      {"OK before END", "1,a\r\nOK\r\nEND\r\n", false},
      {"END before OK", "1,a\r\nEND\r\nOK\r\n", true},
      {"no terminator (the unit closed)", "1,a\r\n2,b\r\n", false},
      {"END inside a record's text", "5,BACKEND\r\n6,a\r\n", false},
      {"lines that start with E and O", "1,a\r\nEX\r\nOKAY\r\nENDS\r\n", false},
      {"END after many records", records + "END\r\n", true},
      {"OK after many records, END later", records + "OK\r\n" + records + "END\r\n", false},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Watched(c.reply, {}), c.endLineSeen);
    // Two pieces, cut at every byte.
    for (std::size_t cut = 0; cut <= c.reply.size(); ++cut) {
      ASSERT_EQ(Watched(c.reply, {cut}), c.endLineSeen) << "cut at " << cut;
    }
    // Pieces of one size throughout, the last one shorter.
    for (std::size_t size : {1, 2, 3, 5, 7, 64, 1023}) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = size; at < c.reply.size(); at += size) {
        cuts.push_back(at);
      }
      ASSERT_EQ(Watched(c.reply, cuts), c.endLineSeen) << "pieces of " << size;
    }
  }
}

// The bytes after the END line that are no blanks, in the piece that ended
// the reply, wherever the pieces are cut.
TEST(EndLineWatch, CountsWhatFollowsTheEndLine) {
  struct AfterCase {
    const char* name;
    std::string reply;
    std::uint64_t after;
  };
  const AfterCase cases[] = {
      {"nothing after END", "1,a\r\nEND\r\n", 0},
      {"an empty line after END", "1,a\r\nEND\r\n\r\n", 0},
      {"a line after END", "1,a\r\nEND\r\n2,b\r\n", 3},
      {"blanks and text after END", "1,a\r\nEND\r\n \tX Y\r\n", 2},
      {"after OK, not END", "1,a\r\nOK\r\n2,b\r\n", 0},
  };
  for (const AfterCase& c : cases) {
    SCOPED_TRACE(c.name);
    EndLineWatch whole;
    whole.Take(c.reply);
    EXPECT_EQ(whole.BytesAfterEnd(), c.after);
    // Cut anywhere before the terminator's end, the rest arrives in one piece.
    const std::size_t terminatorEnd = c.reply.find("\r\n", c.reply.find("\r\n") + 2) + 2;
    for (std::size_t cut = 0; cut < terminatorEnd; ++cut) {
      EndLineWatch watch;
      watch.Take(std::string_view(c.reply).substr(0, cut));
      watch.Take(std::string_view(c.reply).substr(cut));
      ASSERT_EQ(watch.BytesAfterEnd(), c.after) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace vantrel::cli
