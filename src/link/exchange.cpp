// One request/reply exchange on a new TCP connection.
#include "link/exchange.h"

#include "link/messages.h"

namespace vantrel::link {

namespace {

// Writes the whole request, looping on partial sends: a cut request would
// silently lose the operator's settings. A failed send is not reported here;
// it shows in the receive step as the device's silence or a receive failure.
void SendWhole(platform::SocketHandle s, const std::string& request) {
  std::size_t sent = 0;
  while (sent < request.size()) {
    long n = platform::Send(s, request.data() + sent, request.size() - sent);
    if (n <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

enum class ReadOutcome { kComplete, kReceiveFailed, kEndedByDisconnect, kTooLarge };

ReadOutcome ReadReply(LinkContext& context, std::uint64_t ticket, platform::SocketHandle s,
                      std::string* reply, const ReceivedPieceObserver& onPiece) {
  ReplyAssembler assembler(reply);
  char buffer[kExchangeChunk + 1];
  for (;;) {
    long n = platform::Receive(s, buffer, kExchangeChunk);
    if (context.SocketRecord().Ended(ticket)) {
      return ReadOutcome::kEndedByDisconnect;
    }
    if (n < 0) {
      return ReadOutcome::kReceiveFailed;
    }
    if (n == 0) {
      return ReadOutcome::kComplete;  // the device closed: the reply is complete
    }
    buffer[n] = '\0';
    if (onPiece) {
      onPiece(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    if (assembler.TakeChunk(buffer, static_cast<std::size_t>(n))) {
      return ReadOutcome::kComplete;
    }
    if (reply != nullptr && reply->size() > kMaxExchangeReply) {
      return ReadOutcome::kTooLarge;
    }
  }
}

}  // namespace

std::int32_t ExchangeCommand(LinkContext& context, unsigned completionMessage, std::string request,
                             std::string* reply, const ReceivedPieceObserver& onPiece) {
  CurrentSocket& record = context.SocketRecord();
  int error = 0;
  platform::SocketHandle s = platform::CreateTcpSocket(&error);
  if (s == platform::kInvalidSocket) {
    context.PostMessage(WM_EXCHANGE_FAILED, kFailSocket, error);
    return kExchangeFailure;
  }
  std::uint64_t ticket = record.Record(s);

  std::optional<std::uint32_t> address = ResolveDeviceAddress(context.DeviceAddress());
  if (!address) {
    TraceLog(context, "アドレス解決失敗\r\n");
    context.PostMessage(WM_EXCHANGE_FAILED, kFailAddress, -1);
    record.Close(ticket, s);
    return kExchangeFailure;
  }

  error = ConnectWithTimeout(s, *address, DEVICE_PORT);
  if (error != 0) {
    record.Release(ticket);  // the socket is already closed
    TraceLog(context, "接続失敗 err=%d\r\n", error);
    context.PostMessage(WM_EXCHANGE_FAILED, kFailConnect, error);
    return kExchangeFailure;
  }
  record.MarkConnected(ticket);

  platform::SetReceiveTimeout(s, kReceiveTimeoutMs);
  SendWhole(s, request);

  switch (ReadReply(context, ticket, s, reply, onPiece)) {
    case ReadOutcome::kComplete:
      break;
    case ReadOutcome::kTooLarge:
      TraceLog(context, "受信データが上限 (%zu バイト) を超えました\r\n", kMaxExchangeReply);
      [[fallthrough]];
    case ReadOutcome::kEndedByDisconnect:
    case ReadOutcome::kReceiveFailed:
      TraceLog(context, "受信タイムアウト\r\n");
      context.PostMessage(WM_EXCHANGE_FAILED, kFailCommunication, platform::kWsaETIMEDOUT);
      record.Close(ticket, s);
      return kExchangeFailure;
  }

  record.Close(ticket, s);
  if (completionMessage != 0) {
    context.PostMessage(completionMessage, 1, 0);
  }
  return 0;
}

}  // namespace vantrel::link
