#include "link/log_line_writer.h"

#include <algorithm>
#include <cerrno>

namespace vantrel::link {

LogLineWriter::LogLineWriter(std::FILE* file, bool background) : file_(file) {
  pieces_[0] = std::make_unique_for_overwrite<char[]>(kLogFilePiece);
  if (background) {
    pieces_[1] = std::make_unique_for_overwrite<char[]>(kLogFilePiece);
    background_ = std::thread(&LogLineWriter::WriteHandedPieces, this);
  }
}

LogLineWriter::~LogLineWriter() {
  StopBackground();
}

bool LogLineWriter::Finish() {
  bool written = HandOver();
  StopBackground();
  if (written && failed_) {
    errno = writeError_;  // the caller reads why from its own errno
    written = false;
  }
  return written && std::fflush(file_) == 0;
}

bool LogLineWriter::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kLogFilePiece && !HandOver()) {
      return false;
    }
    const std::size_t n = std::min(bytes.size(), kLogFilePiece - used_);
    std::memcpy(pieces_[filling_].get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return true;
}

bool LogLineWriter::HandOver() {
  const std::size_t size = used_;
  used_ = 0;
  if (!background_.joinable()) {
    return std::fwrite(pieces_[0].get(), 1, size, file_) == size;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_ == nullptr; });
  if (failed_) {
    errno = writeError_;
    return false;
  }
  handed_ = pieces_[filling_].get();
  handedSize_ = size;
  changed_.notify_all();
  filling_ = 1 - filling_;
  return true;
}

void LogLineWriter::WriteHandedPieces() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handed_ != nullptr || stopping_; });
    if (handed_ == nullptr) {
      return;  // stopping, and every piece handed over is written
    }
    const char* piece = handed_;
    const std::size_t size = handedSize_;
    lock.unlock();
    const bool written = failed_ || std::fwrite(piece, 1, size, file_) == size;
    const int error = errno;
    lock.lock();
    if (!written && !failed_) {
      failed_ = true;
      writeError_ = error;
    }
    handed_ = nullptr;
    changed_.notify_all();
  }
}

void LogLineWriter::StopBackground() {
  if (!background_.joinable()) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  background_.join();
}

}  // namespace vantrel::link
