#include "cli/log_formats.h"

#include "cli/settings_document.h"
#include "link/log_transfer.h"

namespace vantrel::cli {

namespace {

// The time is the line up to its second space; the text is the rest.
void SplitLine(const std::string& line, std::string* time, std::string* text) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  if (second == std::string::npos) {
    *time = line;
    text->clear();
    return;
  }
  *time = line.substr(0, second);
  *text = line.substr(second + 1);
}

bool WriteAll(const std::string& bytes, std::FILE* file) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

std::string CsvRecord(const std::string& line) {
  std::string time;
  std::string text;
  SplitLine(line, &time, &text);
  if (text.find_first_of(",\"\r\n") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : text) {
      quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    text = quoted + "\"";
  }
  return time + "," + text;
}

std::string JsonRecord(const std::string& line) {
  std::string time;
  std::string text;
  SplitLine(line, &time, &text);
  Json record;
  record["time"] = time;
  record["text"] = text;
  return DumpJson(record);
}

bool WriteLogFile(std::string& logText, std::int32_t offsetHours, LogFormat format,
                  std::FILE* file) {
  if (format == LogFormat::kText) {
    return link::WriteLogLines(logText, offsetHours, file);
  }
  // The window's lines first, then each one turned into a record.
  std::FILE* lines = std::tmpfile();
  if (lines == nullptr) {
    return false;
  }
  bool ok = link::WriteLogLines(logText, offsetHours, lines) && std::fseek(lines, 0, SEEK_SET) == 0;
  if (ok && format == LogFormat::kCsv) {
    ok = WriteAll("time,text\r\n", file);
  }
  std::string line;
  int c = 0;
  while (ok && (c = std::fgetc(lines)) != EOF) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    line.pop_back();  // the CR
    ok = WriteAll(format == LogFormat::kCsv ? CsvRecord(line) + "\r\n" : JsonRecord(line) + "\n",
                  file);
    line.clear();
  }
  ok = ok && !std::ferror(lines);
  std::fclose(lines);
  return ok;
}

}  // namespace vantrel::cli
