/*
 * Runs the settings write and the connect sequence against a scripted loopback peer, with a
 * recording context that keeps the posted messages and the trace. The write tests compose a
 * message from a hand-made block and check that it reaches the peer and the trace unchanged, or
 * that a refused connect posts a failure instead. The connect tests go the other way: a scripted
 * reply passes through the real applier into a block, up to its end or to the key that is
 * rejected.
 */
#include "link/settings_write.h"

#include <gtest/gtest.h>

#include <string>

#include "link/connect_sequence.h"
#include "link/messages.h"
#include "model/apply_param.h"
#include "model/settings_compose.h"
#include "recording_context.h"
#include "scripted_peer.h"

namespace vantrel {
namespace {

using testing::PeerScript;
using testing::RecordingContext;
using testing::ScriptedPeer;

// A peer that answers every request with these bytes and closes.
PeerScript Answer(std::string bytes) {
  PeerScript script;
  script.chunks = {std::move(bytes)};
  return script;
}

model::ParamBlock PingAndNtpBlock() {
  model::ParamBlock block;
  block.modelIndex = 24;
  // No connect fills this block, so the model and its capabilities are set by hand before
  // composing.
  block.capabilities = model::CAP_PING | model::CAP_NTP;
  block.pingHost = {" 10.0.0.1 ", "%s%n%d", "", ""};  // printf directives stay text
  block.pingTimeoutText = "1.0";
  block.pingIntervalText = "10.0";
  block.pingErrorCountText = "3";
  block.ntpServer = {"ntp.example", "", ""};
  return block;
}

TEST(SettingsWriteWorker, SendsTheMessageAndPostsWritten) {
  ScriptedPeer peer("127.0.0.60", Answer("OK\r\n"));
  // The peer has to listen before the worker connects, or the refused-connect path would run
  // instead.
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.60");
  model::SettingsWriteResult composed = model::ComposeSettingsWrite(PingAndNtpBlock());
  ASSERT_TRUE(composed.ok);

  link::SettingsWriteWorker(context, composed.message);

  ASSERT_EQ(peer.Requests().size(), 1u);
  // The bytes must arrive as composed, including the percent directives in the second host.
  EXPECT_EQ(peer.Requests()[0], composed.message);
  auto messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, link::WM_SETTINGS_WRITTEN);
  EXPECT_EQ(messages[0].wParam, 1);
  EXPECT_EQ(messages[0].lParam, 0);
}

TEST(SettingsWriteWorker, FailedConnectPostsExchangeFailedInstead) {
  RecordingContext context("127.0.0.61");  // nothing listens here

  link::SettingsWriteWorker(context, "NORESET\r\nEND\r\n");

  auto messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, link::WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, link::kFailConnect);
  // This is the Winsock number for a refused connection, and the trace line below carries the same
  // one.
  EXPECT_EQ(messages[0].lParam, 10061);  // refused
  EXPECT_EQ(context.Trace(), "接続失敗 err=10061\r\n");
}

TEST(TraceSettingsMessage, EmptiesTheTraceAndTracesTheMessageAsText) {
  RecordingContext context;
  // Older text has to be there first, or appending to the trace would look the same as replacing
  // it.
  context.AppendTrace("MODEL : 24\r\n");
  std::string message = model::ComposeSettingsWrite(PingAndNtpBlock()).message;
  // Makes sure the directives survived composing; without them the comparison below would not show
  // that the trace takes the message as plain text.
  ASSERT_NE(message.find("%s%n%d"), std::string::npos);

  link::TraceSettingsMessage(context, message);

  EXPECT_EQ(context.Trace(), message);
  EXPECT_EQ(context.TraceClears(), 1);
}

// The real key catalogue behind the connect sequence.
TEST(ConnectWithApplyParam, FillsTheBlock) {
  // Keys and values alternate line by line. PINGDO 3 counts from DO1 at 0 and becomes target 4,
  // and BZ4S 1500 is in milliseconds and becomes 1.5 in the fifth row.
  ScriptedPeer peer("127.0.0.62", Answer("MODEL\r\n27\r\nPINGDO\r\n3\r\nBZ4M\r\n2\r\n"
                                         "BZ4S\r\n1500\r\nNEWOLD\r\n1\r\nEND\r\n\r\n"));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.62");
  model::ParamBlock block;
  int newOldState = -1;

  link::ConnectWorker(context, model::MakeParamApplier(block, newOldState), newOldState);

  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, link::WM_LINK_CONNECTED);
  EXPECT_EQ(block.modelIndex, 27);
  EXPECT_EQ(block.pingTarget, 4);  // DO4
  EXPECT_EQ(block.linkRows[4], (model::LinkRow{true, true, "1.5"}));
  EXPECT_EQ(block.capabilities, unsigned{model::CAP_PING | model::CAP_BUZZER});
  EXPECT_EQ(newOldState, 1);
}

TEST(ConnectWithApplyParam, UnknownModelFailsWithCodeFive) {
  // The rejected model stands between two NTP keys, so the block shows where applying stopped.
  ScriptedPeer peer("127.0.0.63", Answer("NTP1\r\nntp.example\r\nMODEL\r\n48\r\n"
                                         "NTP2\r\nlater\r\nEND\r\n\r\n"));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.63");
  model::ParamBlock block;
  int newOldState = -1;

  link::ConnectWorker(context, model::MakeParamApplier(block, newOldState), newOldState);

  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, link::WM_LINK_CONNECT_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, link::kFailUnknownModel);
  EXPECT_EQ(block.ntpServer[0], "ntp.example");  // applied before the reject
  EXPECT_EQ(block.ntpServer[1], "");             // never applied
  // The index is stored although the model is rejected, and the block is not rolled back.
  EXPECT_EQ(block.modelIndex, 48);
  // The rejected key is still traced; the keys behind it are not.
  EXPECT_EQ(context.Trace(), "NTP1 : ntp.example\r\nMODEL : 48\r\n");
}

}  // namespace
}  // namespace vantrel
