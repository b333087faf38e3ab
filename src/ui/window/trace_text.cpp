/*
 * One mutex guards the chunks, the total size and the count of clears. Append fills the chunks,
 * and Pending compares the caller's clear count and length with the current ones to return just
 * the unseen part. TextFrom takes no lock, because its callers hold the mutex and must not lock it
 * twice.
 */
#include "ui/window/trace_text.h"

#include <algorithm>

namespace vantrel::ui {

void TraceText::Append(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_ += text.size();
  while (!text.empty()) {
    if (chunks_.empty() || chunks_.back().size() == kChunkSize) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunkSize);
    }
    std::string& last = chunks_.back();
    const std::size_t take = std::min(text.size(), kChunkSize - last.size());
    last.append(text.substr(0, take));
    text.remove_prefix(take);
  }
}

void TraceText::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  chunks_.clear();
  chunks_.shrink_to_fit();
  size_ = 0;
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

std::string TraceText::TextFrom(std::size_t from) const {
  std::string text;
  text.reserve(size_ - from);
  std::size_t chunkStart = 0;
  for (const std::string& chunk : chunks_) {
    const std::size_t chunkEnd = chunkStart + chunk.size();
    if (chunkEnd > from) {
      // Nonzero just for the chunk in which the wanted text begins: from 70000, the first 65536
      // bytes are passed over and the second chunk loses 4464.
      const std::size_t skip = from > chunkStart ? from - chunkStart : 0;
      text.append(chunk, skip, std::string::npos);
    }
    chunkStart = chunkEnd;
  }
  return text;
}

bool TraceText::Pending(std::uint64_t& shownClears, std::size_t& shownLength, std::string& newText,
                        bool& replaceAll) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The length alone would miss a text emptied and refilled to the same size.
  replaceAll = shownClears != clears_;
  if (!replaceAll && shownLength == size_) {
    return false;
  }
  newText = TextFrom(replaceAll ? 0 : shownLength);
  shownClears = clears_;
  shownLength = size_;
  return true;
}

}  // namespace vantrel::ui
