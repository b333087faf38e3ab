#include "cli/status_line.h"

#include <cstdio>
#include <mutex>

namespace vantrel::cli {

namespace {

std::mutex lineMutex;
std::string shown;    // the status line on the screen; empty: none
bool closed = false;  // taken away for good: never drawn again

void Erase() {
  if (!shown.empty()) {
    std::fputs("\r\x1b[K", stderr);
  }
}

void Draw() {
  if (!shown.empty()) {
    std::fputs(("\r" + shown + "\x1b[K").c_str(), stderr);
  }
  std::fflush(stderr);
}

}  // namespace

void ShowStatusLine(const std::string& text) {
  std::lock_guard<std::mutex> lock(lineMutex);
  if (closed) {
    return;
  }
  shown = text;
  Draw();
}

void ClearStatusLine() {
  std::lock_guard<std::mutex> lock(lineMutex);
  Erase();
  shown.clear();
  closed = true;
  std::fflush(stderr);
}

void WriteError(const std::string& text) {
  std::lock_guard<std::mutex> lock(lineMutex);
  Erase();
  std::fwrite(text.data(), 1, text.size(), stderr);
  Draw();
}

}  // namespace vantrel::cli
