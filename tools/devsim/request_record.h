// The record of what the device received, for tests that check the bytes on
// the wire: every TCP request and every UDP datagram is appended to a file as
// a header line "TCP <n>\n" or "UDP <n>\n" followed by exactly n raw bytes.
// Each entry goes out in one append before the device answers, so a peer that
// has its reply finds its request in the file.
#pragma once

#include <mutex>
#include <string>

namespace vantrel::devsim {

class RequestRecord {
 public:
  RequestRecord() = default;
  ~RequestRecord();
  RequestRecord(const RequestRecord&) = delete;
  RequestRecord& operator=(const RequestRecord&) = delete;

  // Opens (creates) the file for appending. False with the OS reason in *error.
  bool Open(const std::string& path, std::string* error);

  // Does nothing while no file is open.
  void RecordTcp(const std::string& bytes) { Append("TCP", bytes); }
  void RecordUdp(const std::string& bytes) { Append("UDP", bytes); }

 private:
  void Append(const char* kind, const std::string& bytes);

  std::mutex mutex_;
  int fd_ = -1;
};

}  // namespace vantrel::devsim
