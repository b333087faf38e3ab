// The text of the trace pane. Appends from any thread are complete when
// Append returns; the window shows the text in its pane (edit 1031) before
// it handles any message posted after the append.
//
// The text is kept in chunks of a fixed size rather than one string: a
// string that grows by doubling holds its old and its new buffer at once
// while it moves, three times the text at the peak; chunks are never moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ui {

class TraceText {
 public:
  // The bytes one chunk holds.
  static constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

  void Append(std::string_view text);
  void Clear();
  std::string Text() const;
  std::size_t Size() const;

  // What the pane has not shown yet: the new text since `shownLength`, or
  // the whole text when it was emptied since `shownClears`. Returns false
  // when the pane is up to date.
  bool Pending(std::uint64_t& shownClears, std::size_t& shownLength, std::string& newText,
               bool& replaceAll) const;

 private:
  // The text from `from` to its end; the mutex is held.
  std::string TextFrom(std::size_t from) const;

  mutable std::mutex mutex_;
  std::vector<std::string> chunks_;  // each full but the last
  std::size_t size_ = 0;
  std::uint64_t clears_ = 0;
};

}  // namespace vantrel::ui
