// The log file's lines collected in pieces of kLogFilePiece bytes, each full
// piece handed to the file: one write call per line would cost more than the
// formatting itself.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "link/log_transfer.h"

namespace vantrel::link {

class LogLineWriter {
 public:
  // With `background`, full pieces go to the file on a thread of the writer's
  // own while the caller fills the next one, so that making the lines and
  // writing them overlap (for a large log).
  LogLineWriter(std::FILE* file, bool background);
  ~LogLineWriter();
  LogLineWriter(const LogLineWriter&) = delete;
  LogLineWriter& operator=(const LogLineWriter&) = delete;

  // time, one space, text, CR LF. False once a piece could not be written.
  bool Line(std::string_view time, std::string_view text) {
    const std::size_t size = time.size() + 1 + text.size() + 2;
    if (size > kLogFilePiece - used_) {
      return Put(time) && Put(" ") && Put(text) && Put("\r\n");
    }
    char* out = pieces_[filling_].get() + used_;  // the usual case: the line fits whole
    if (time.size() == kUsualTimeSize) {
      std::memcpy(out, time.data(), kUsualTimeSize);  // a copy the compiler inlines
    } else {
      std::memcpy(out, time.data(), time.size());
    }
    out += time.size();
    *out++ = ' ';
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    out[0] = '\r';
    out[1] = '\n';
    used_ += size;
    return true;
  }

  // The last piece, then the stdio buffer: a buffered line only fails when
  // it reaches the file. True when every byte reached it; after a failure
  // errno tells why, on the caller's thread too when the background thread
  // met it.
  bool Finish();

 private:
  static constexpr std::size_t kUsualTimeSize = 19;  // "2000/05/23 06:21:18"

  bool Put(std::string_view bytes);
  // The piece being filled to the file (or to the background thread), and the
  // other piece to fill.
  bool HandOver();
  void WriteHandedPieces();
  void StopBackground();

  std::FILE* file_;
  std::unique_ptr<char[]> pieces_[2];
  int filling_ = 0;
  std::size_t used_ = 0;

  // The background thread's side, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* handed_ = nullptr;  // a piece handed over and not yet written
  std::size_t handedSize_ = 0;
  bool failed_ = false;
  int writeError_ = 0;  // errno of the failed write, for the caller's thread
  bool stopping_ = false;
  std::thread background_;
};

}  // namespace vantrel::link
