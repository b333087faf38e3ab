/*
 * Keeps a growing text in blocks behind one mutex and hands a reader just the part it lacks. The
 * reader holds two marks, a clear count and a length, which Pending compares with the current ones
 * and then advances under the same lock.
 */
#include "ui/trace_text.h"

#include <algorithm>

namespace vantrel::ui {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void TraceText::Append(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_ += text.size();
  while (!text.empty()) {
    if (blocks_.empty() || blocks_.back().size() == kBlockBytes) {
      // Reserving the full block up front means later appends to it never reallocate.
      blocks_.emplace_back().reserve(kBlockBytes);
    }
    std::string& block = blocks_.back();
    const std::size_t take = std::min(text.size(), kBlockBytes - block.size());
    block.append(text.substr(0, take));
    text.remove_prefix(take);
  }
}

void TraceText::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.clear();
  size_ = 0;
  // Tells a reader its length mark is stale, even if the text has since regrown to that same
  // length.
  ++clears_;
}

std::string TraceText::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return TextFrom(0);
}

std::size_t TraceText::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_;
}

bool TraceText::Pending(std::uint64_t& shownClears, std::size_t& shownLength, std::string& newText,
                        bool& replaceAll) const {
  std::lock_guard<std::mutex> lock(mutex_);
  replaceAll = shownClears != clears_;
  if (!replaceAll && shownLength == size_) {
    return false;
  }
  newText = TextFrom(replaceAll ? 0 : shownLength);
  shownClears = clears_;
  shownLength = size_;
  return true;
}

// Takes no lock itself, since the mutex is not recursive and callers already hold it.
std::string TraceText::TextFrom(std::size_t from) const {
  std::string text;
  text.reserve(size_ - std::min(from, size_));
  std::size_t blockStart = 0;
  for (const std::string& block : blocks_) {
    const std::size_t blockEnd = blockStart + block.size();
    if (blockEnd > from) {
      // With from = 1048586, the first block (1048576 bytes) is skipped and the second is copied
      // from offset 10; later blocks are copied whole.
      text.append(block, from > blockStart ? from - blockStart : 0);
    }
    blockStart = blockEnd;
  }
  return text;
}

}  // namespace vantrel::ui
