// Whole lines to stdout and stderr from any thread, each flushed at once so
// that a runner reading the pipes sees it without delay.
#pragma once

#include <mutex>
#include <string>

namespace vantrel::devsim {

class Console {
 public:
  void Out(const std::string& line);
  // Prefixes the program's name, so that errors say where they come from.
  void Err(const std::string& line);

 private:
  std::mutex mutex_;
};

// Device bytes made printable: printable ASCII stays, others become \xNN.
std::string Printable(const std::string& bytes);

}  // namespace vantrel::devsim
