// The log file formats: "text" is the window's log file byte for byte (its
// lines come from the window's own writer); "csv" and "jsonl" are made from
// the records as the log rule cuts the fetched text (lines end at CR LF
// only), one file record per log record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/device_charset.h"
#include "cli/settings_document.h"

namespace vantrel::cli {

enum class LogFormat { kText, kCsv, kJsonLines };

// One record of the log: the time as the text file shows it
// ("YYYY/MM/DD HH:MM:SS", offset applied) and the text trimmed of the six
// blanks, its bytes unchanged (a lone CR or LF inside stays).
struct LogRecord {
  std::string time;
  std::string text;
};

// The records of a fetched log text (already cut at END): lines end at
// CR LF, the last one needs none; a line with a comma is a record, its time
// before the first comma (atoi, taken modulo 2^32), its text after it.
std::vector<LogRecord> CutLogRecords(std::string_view logText, std::int32_t offsetHours);

// The number of records CutLogRecords would give.
std::size_t CountLogRecords(std::string_view logText);

// Writes a log file in the format run by run while the log's text arrives
// (link::LogTextStream's runs: whole lines, the last one may end without
// CR LF), with the device times shifted by offsetHours. Every run's lines
// are made and written before the next run is taken.
class LogFileWriter {
 public:
  LogFileWriter(LogFormat format, std::int32_t offsetHours, std::string deviceCharset,
                std::FILE* file)
      : format_(format),
        offsetHours_(offsetHours),
        deviceCharset_(std::move(deviceCharset)),
        file_(file) {}

  // False when a write failed, with errno telling why.
  bool Write(std::string_view run);
  // Writes what the format has after the last record and flushes.
  bool Finish();
  // The records written so far (lines with a comma): the log's record count
  // once every run is written.
  std::uint64_t Records() const { return records_; }

 private:
  bool Start();

  const LogFormat format_;
  const std::int32_t offsetHours_;
  const std::string deviceCharset_;
  std::FILE* const file_;
  bool started_ = false;
  std::uint64_t records_ = 0;
  std::string bytes_;  // a run's csv or jsonl lines, kept for the next run
};

// Writes the whole fetched log text to `file` in the format. logText is
// consumed. False when a write fails, with errno telling why.
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format, std::FILE* file,
                  const std::string& deviceCharset = kDefaultDeviceCharset);

// The same, made in memory.
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::string* out, const std::string& deviceCharset = kDefaultDeviceCharset);

// A record as a CSV line "time,text" (the text quoted when it holds a comma,
// quote, CR or LF; CR LF not included) or as a JSON line (no LF), its text
// as JsonLogText gives it.
std::string CsvRecord(const LogRecord& record);
std::string JsonRecord(const LogRecord& record, const std::string& deviceCharset);

// The device text as a JSON value: the text decoded from the unit's code
// page, or {"hex": "..."} of its bytes when they do not decode and encode
// back to the very bytes (as export writes a unit's texts).
Json JsonLogText(std::string_view deviceBytes, const std::string& deviceCharset);

}  // namespace vantrel::cli
