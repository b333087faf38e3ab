/*
 * Runs WriteLogLines against an unnamed temporary file and reads that file back whole, so that a
 * test can compare the exact bytes.
 */
#include "log_file_bytes.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "link/log_transfer.h"

namespace vantrel::testing {

std::string LogFileBytes(std::string logText, std::int32_t offsetHours) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) {
    return {};
  }
  EXPECT_TRUE(link::WriteLogLines(logText, offsetHours, file));
  EXPECT_TRUE(logText.empty());
  std::string bytes;
  // Writing left the position at the end of the file.
  std::rewind(file);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, n);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace vantrel::testing
