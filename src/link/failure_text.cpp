// The failure texts, with their formats.
#include "link/failure_text.h"

#include <cstdarg>
#include <cstdio>

namespace vantrel::link {

namespace {

// Checked against its arguments where it is called, like printf.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  char buffer[4096];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

}  // namespace

std::string FailureText(const ExchangeFailed& failure) {
  const int d = static_cast<int>(failure.detail);
  switch (failure.code) {
    case kFailSocket:
      return Format("Sエラー : %d", d);
    case kFailAddress:
      return "アドレスが誤りです。";
    case kFailConnect:
      return Format("%s : %d", "接続エラー", d);
    case kFailCommunication:
      return Format("%s : %d", "通信エラー", d);
    case kFailUnknownModel:
      return "対応していないモデルです。";
    case kFailClockReply:
      return "通信エラー";
    default:  // code 0, and any code no operation posts
      return Format("エラー : %d", d);
  }
}

std::string FailureText(const LinkConnectFailed& failure) {
  char text[64];
  std::snprintf(text, sizeof text, "接続エラー : %d: %d", failure.code,
                static_cast<int>(failure.detail));
  return text;
}

std::string FailureText(const LinkBasicMode&) {
  return "BASICモードでは使用できません。";
}

}  // namespace vantrel::link
