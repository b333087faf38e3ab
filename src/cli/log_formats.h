// The log file formats: "text" is the window's log file byte for byte (its
// lines come from the window's own writer); "csv" and "jsonl" are made from
// those lines, one record each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vantrel::cli {

enum class LogFormat { kText, kCsv, kJsonLines };

// Writes the fetched log text (already cut at END) to `file` in the format,
// with the device times shifted by offsetHours. False when a write fails.
bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::FILE* file);

// One line of the text format ("YYYY/MM/DD HH:MM:SS text", no CR LF) as a
// CSV record "time,text" (the text quoted when it needs it) or a JSON line.
std::string CsvRecord(const std::string& line);
std::string JsonRecord(const std::string& line);

}  // namespace vantrel::cli
