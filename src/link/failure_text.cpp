// The texts the window shows for WM_EXCHANGE_FAILED.
#include <cstdio>

#include "link/exchange.h"
#include "link/messages.h"

namespace vantrel::link {

namespace {

std::string Format(const char* format, const char* text, int detail) {
  char buffer[4096];
  if (text != nullptr) {
    std::snprintf(buffer, sizeof buffer, format, text, detail);
  } else {
    std::snprintf(buffer, sizeof buffer, format, detail);
  }
  return buffer;
}

}  // namespace

std::string ExchangeFailureText(int code, std::intptr_t detail) {
  const int d = static_cast<int>(detail);
  switch (code) {
    case kFailSocket:
      return Format("Sエラー : %d", nullptr, d);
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
      return Format("エラー : %d", nullptr, d);
  }
}

}  // namespace vantrel::link
