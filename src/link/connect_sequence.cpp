// The connect sequence: exactly one result message on every path.
#include "link/connect_sequence.h"

#include <string>

#include "link/connection_start.h"
#include "link/device_address.h"
#include "link/messages.h"
#include "link/param_list.h"
#include "link/trace_log.h"

namespace vantrel::link {

void ConnectWorker(LinkContext& context, const ParamApplier& apply, NewOldState& newOldState) {
  // The result is posted before the connection closes, on every path.
  ConnectionStart connection(context);
  StartFailure failure;
  if (!connection.CreateSocket(&failure)) {
    context.PostResult(LinkConnectFailed{failure.code, failure.detail});
    return;  // the trace pane keeps its text
  }
  context.ClearTrace();
  if (!connection.Connect(context.Ports().command, &failure)) {
    context.PostResult(LinkConnectFailed{failure.code, failure.detail});
    return;
  }

  ParamList list;
  int result = FetchParamList(connection.Socket(), list);
  if (result != 0) {
    if (result == kParamReplyTooLarge) {
      TraceLog(context, "受信データが上限 (%zu バイト) を超えました\r\n", kMaxParamReply);
    }
    TraceLog(context, "通信失敗 err=%d\r\n", result);
    context.PostResult(LinkConnectFailed{kFailCommunication, result});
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
      return;
    }
  }
  if (newOldState == 0) {
    context.PostResult(LinkBasicMode{});
  } else {
    context.PostResult(LinkConnected{});
  }
}

}  // namespace vantrel::link
