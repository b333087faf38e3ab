// The log file's lines made of the records' text and written in order, by
// one thread or by two in turn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vantrel::link {

// Writes the file line of every record in logText (the format WriteLogLines
// describes) to `file`. The text is taken in segments of about kLogFilePiece
// bytes, each cut after a line's CR LF; a segment's lines are made into a
// buffer of their own and handed to the file in one call (a call per line
// would cost more than making the lines). With `threads` 2, two threads take
// the segments in turn: each makes its segment's lines while the other
// writes its own, and writes only once the segment before is written. False
// once a write failed, with errno (on the caller's thread) telling why;
// nothing after that segment is written. records, when given, gets the
// number of lines written: the records (lines with a comma) of the segments
// that reached the file, all of logText's when the write succeeded.
bool WriteFileLines(std::string_view logText, std::int32_t offsetHours, std::FILE* file,
                    int threads, std::uint64_t* records = nullptr);

}  // namespace vantrel::link
