// The records of a log reply counted as it arrives, piece by piece.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrel::link {

// Counts the lines with a comma at their CR LF, over pieces cut anywhere (a
// CR LF, a line may span pieces). A lone CR or LF ends no line; a line not
// yet ended by its CR LF is not counted.
class RecordLineCounter {
 public:
  // The records whose CR LF is in `piece`.
  std::uint64_t Take(std::string_view piece);

 private:
  bool lineHasComma_ = false;  // the line so far, across pieces
  bool lastWasCr_ = false;     // the last byte of the piece before
};

}  // namespace vantrel::link
