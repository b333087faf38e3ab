/*
 * Turns the unit's log text into plain text, CSV or JSON lines. CSV and JSON share one path: the
 * text is cut into lines, each line into a time and a text, and the records are formatted into a
 * buffer that is written at once. Plain text goes to the link's own line writers instead.
 * LogFileWriter takes the log in runs and must be ended with Finish; WriteLogFile handles a whole
 * log held in memory.
 */
#include "cli/log_formats.h"

#include "cli/settings_document.h"
#include "link/device_clock.h"
#include "link/log_line_writer.h"
#include "link/log_transfer.h"
#include "model/units.h"

namespace vantrel::cli {

namespace {

// atoi of the time field, modulo 2^32: -1 is 4294967295.
link::DeviceTime RecordTime(std::string_view field) {
  // One sign at most is taken, and reading stops at the first character that is not a digit: "12x"
  // gives 12 and "x" gives 0. Overflow wraps instead of failing.
  std::size_t i = 0;
  const bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    ++i;
  }
  link::DeviceTime value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10u + static_cast<link::DeviceTime>(field[i] - '0');
  }
  return negative ? 0u - value : value;
}

// Calls take(line) for every line of the text that holds a comma.
template <typename Take>
void ForEachRecordLine(std::string_view text, Take take) {
  // Only "\r\n" ends a line, so a lone "\n" stays inside it. A last line without an ending is
  // still taken, and lines without a comma, such as END, are passed over.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 2;
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    if (line.find(',') != std::string_view::npos) {
      take(line);
    }
    start = next;
  }
}

bool WriteAll(std::string_view bytes, std::FILE* file) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

// Cuts at the first comma, so later ones stay in the text: "5, a,b" becomes the time 5 and the
// text "a,b".
std::vector<LogRecord> CutLogRecords(std::string_view logText, std::int32_t offsetHours) {
  std::vector<LogRecord> records;
  ForEachRecordLine(logText, [&](std::string_view line) {
    const std::size_t comma = line.find(',');
    const link::DeviceTime time = RecordTime(model::TrimBlanks(line.substr(0, comma)));
    records.push_back({link::FormatDeviceTime(time, 0, offsetHours),
                       std::string(model::TrimBlanks(line.substr(comma + 1)))});
  });
  return records;
}

// Uses the same walk as CutLogRecords, so the count equals the number of records that would be
// cut.
std::size_t CountLogRecords(std::string_view logText) {
  std::size_t count = 0;
  ForEachRecordLine(logText, [&](std::string_view) { ++count; });
  return count;
}

// The text is quoted only if it holds a comma, a quote or a line break, with inner quotes doubled:
// a"b is written as "a""b". Its bytes stay in the unit's code page, whereas JsonRecord converts
// them.
std::string CsvRecord(const LogRecord& record) {
  if (record.text.find_first_of(",\"\r\n") == std::string::npos) {
    return record.time + "," + record.text;
  }
  std::string quoted = record.time + ",\"";
  for (char c : record.text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

Json JsonLogText(std::string_view deviceBytes, const std::string& deviceCharset) {
  return DeviceTextJson(std::string(deviceBytes), deviceCharset);
}

std::string JsonRecord(const LogRecord& record, const std::string& deviceCharset) {
  Json line;
  line["time"] = record.time;
  line["text"] = JsonLogText(record.text, deviceCharset);
  return DumpJson(line);
}

bool LogFileWriter::Start() {
  started_ = true;
  return format_ != LogFormat::kCsv || WriteAll("time,text\r\n", file_);
}

// For CSV and JSON each run should end at a line's end, because a record split between two runs
// would be cut as two separate lines.
bool LogFileWriter::Write(std::string_view run) {
  if (!started_ && !Start()) {
    return false;
  }
  if (format_ == LogFormat::kText) {
    std::uint64_t written = 0;
    // The count grows by what was written even when the call fails; the other formats add their
    // records only after the whole buffer went out.
    const bool ok = link::WriteFileLines(run, offsetHours_, file_, 1, &written);
    records_ += written;
    return ok;
  }
  bytes_.clear();
  const std::vector<LogRecord> records = CutLogRecords(run, offsetHours_);
  for (const LogRecord& record : records) {
    bytes_ += format_ == LogFormat::kCsv ? CsvRecord(record) + "\r\n"
                                         : JsonRecord(record, deviceCharset_) + "\n";
  }
  if (!WriteAll(bytes_, file_)) {
    return false;
  }
  records_ += records.size();
  return true;
}

bool LogFileWriter::Finish() {
  // A log with no runs has not been started yet, so its CSV header is written here.
  if (!started_ && !Start()) {
    return false;
  }
  // Writes may still sit in the stream's buffer, so a full disk may show only at this flush.
  return std::fflush(file_) == 0;
}

// Empties the caller's logText whether or not the write succeeded, so the text cannot be used for
// a second try.
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format, std::FILE* file,
                  const std::string& deviceCharset) {
  LogFileWriter writer(format, offsetHours, deviceCharset, file);
  const bool written = format == LogFormat::kText ? link::WriteLogLines(logText, offsetHours, file)
                                                  : writer.Write(logText) && writer.Finish();
  logText.clear();
  return written;
}

bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::string* out, const std::string& deviceCharset) {
  // The text format's lines come from the window's writer, which writes to
  // a C stream.
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    return false;
  }
  // C requires a reposition between writing and reading the same stream; going back to the start
  // also makes the loop read all of it.
  bool ok = WriteLogFile(logText, offsetHours, format, file, deviceCharset) &&
            std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0;
  char buffer[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    out->append(buffer, n);
  }
  // fread gives 0 both at the end and on an error, and ferror tells them apart. After an error
  // *out may already hold part of the log.
  ok = ok && !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace vantrel::cli
