// The connect sequence: exactly one result message on every path.
#include "link/connect_sequence.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "link/trace_log.h"

namespace vantrel::link {

void ConnectWorker(LinkContext& context, const ParamApplier& apply, NewOldState& newOldState) {
  CurrentSocket& record = context.SocketRecord();
  int error = 0;
  platform::SocketHandle s = platform::CreateTcpSocket(&error);
  if (s == platform::kInvalidSocket) {
    context.PostResult(LinkConnectFailed{kFailSocket, error});
    return;  // the trace pane keeps its text
  }
  std::uint64_t ticket = record.Record(s);
  context.ClearTrace();

  std::optional<std::uint32_t> address = ResolveDeviceAddress(context.DeviceAddress());
  if (!address) {
    TraceLog(context, "アドレス解決失敗\r\n");
    context.PostResult(LinkConnectFailed{kFailAddress, -1});
    record.Close(ticket, s);
    return;
  }

  error = ConnectWithTimeout(s, *address, DEVICE_PORT);
  if (error != 0) {
    record.Release(ticket);  // the socket is already closed
    TraceLog(context, "接続失敗 err=%d\r\n", error);
    context.PostResult(LinkConnectFailed{kFailConnect, error});
    return;
  }

  ParamList list;
  int result = FetchParamList(s, list);
  if (result != 0) {
    if (result == kParamReplyTooLarge) {
      TraceLog(context, "受信データが上限 (%zu バイト) を超えました\r\n", kMaxParamReply);
    }
    TraceLog(context, "通信失敗 err=%d\r\n", result);
    context.PostResult(LinkConnectFailed{kFailCommunication, result});
    record.Close(ticket, s);
    return;
  }

  newOldState = -1;
  // Each pair as texts of their own, in two strings used again and again:
  // no allocation per pair once they hold the longest line.
  std::string key;
  std::string value;
  for (const ParamPair& pair : list) {
    key.assign(pair.key);
    value.assign(pair.value);
    TraceLog(context, "%s : %s\r\n", key.c_str(), value.c_str());
    if (!apply(key, value)) {
      context.PostResult(LinkConnectFailed{kFailUnknownModel, 0});
      record.Close(ticket, s);
      return;
    }
  }
  if (newOldState == 0) {
    context.PostResult(LinkBasicMode{});
  } else {
    context.PostResult(LinkConnected{});
  }
  record.Close(ticket, s);
}

}  // namespace vantrel::link
