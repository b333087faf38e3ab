// A fetched log's text handed on in runs of whole lines while the reply
// arrives, so that a large log is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace vantrel::link {

// The settled bytes LogTextStream gathers before it hands a run on.
inline constexpr std::size_t kLogStreamRun = std::size_t{256} * 1024;

// The runs, joined, are the text CutLogText makes of the whole reply. Every
// run but the last ends with a CR LF.
class LogTextStream {
 public:
  // Takes one run; false when it could not be used (a write failed): the
  // stream then drops the rest of the reply.
  using Lines = std::function<bool(std::string_view run)>;

  // run: the settled bytes gathered before a run is handed on.
  explicit LogTextStream(Lines lines, std::size_t run = kLogStreamRun)
      : lines_(std::move(lines)), run_(run) {}

  // The exchange's drain (ReplyDrain): takes whole lines from the settled
  // front of the reply.
  std::size_t Drain(std::string_view settled);

  // After the exchange completed: rest is what the drain left of the reply,
  // endLinesFrom where an END line can first begin in it. Hands on the last
  // run. rest is consumed.
  void Finish(std::string& rest, std::size_t endLinesFrom);

  // Whether a run was refused.
  bool Failed() const { return failed_; }
  // The bytes handed on so far. The records are counted where the runs'
  // lines are made, which reads every line anyway.
  std::uint64_t Bytes() const { return bytes_; }

 private:
  void Hand(std::string_view run);

  Lines lines_;
  std::size_t run_;
  bool started_ = false;  // the text's first bytes are settled
  bool empty_ = false;    // the text starts with an END line: nothing of it counts
  bool failed_ = false;
  std::uint64_t bytes_ = 0;
};

}  // namespace vantrel::link
