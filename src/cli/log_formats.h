// The log file formats: "text" is the window's log file byte for byte (its
// lines come from the window's own writer); "csv" and "jsonl" are made from
// the records as the log rule cuts the fetched text (lines end at CR LF
// only), one file record per log record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// Writes the fetched log text to `file` in the format, with the device times
// shifted by offsetHours. logText is consumed. False when a write fails,
// with errno telling why.
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::FILE* file);

// The same, made in memory (for standard output).
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::string* out);

// A record as a CSV line "time,text" (the text quoted when it holds a comma,
// quote, CR or LF; CR LF not included) or as a JSON line (no LF).
std::string CsvRecord(const LogRecord& record);
std::string JsonRecord(const LogRecord& record);

// The device text as a JSON string's content: the one place that decides
// how the device's bytes become text. The bytes pass as they are; the JSON
// writer turns what is not UTF-8 into U+FFFD.
std::string JsonLogText(std::string_view deviceBytes);

}  // namespace vantrel::cli
