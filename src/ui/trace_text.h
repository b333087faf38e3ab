// The text of the trace pane. Appends from any thread are complete when
// Append returns; the window shows the text in its pane (edit 1031) before
// it handles any message posted after the append.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ui {

class TraceText {
 public:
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
  // The text from `from` on, with the lock held.
  std::string TextFrom(std::size_t from) const;

  mutable std::mutex mutex_;
  // The text in blocks of a fixed capacity: a long trace (a connect traces
  // every pair of the unit's reply) grows without ever holding its old and
  // new copy at once, as one doubling string would.
  std::vector<std::string> blocks_;
  std::size_t size_ = 0;
  std::uint64_t clears_ = 0;
};

}  // namespace vantrel::ui
