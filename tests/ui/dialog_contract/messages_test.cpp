// The contract of posted messages: their order, where their bodies end when
// the window ends or goes, and what a wait on the window's thread holds back.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "dialog_contract/contract_window.h"

namespace vantrel::ui::contract {
namespace {

TEST(DialogContractMessages, ArriveInTheOrderPostedFromAnotherThread) {
  ContractWindow window;
  std::shared_ptr<MessageMailbox> mailbox = window.Mailbox();
  std::vector<unsigned> numbers;
  for (unsigned i = 0; i < 300; ++i) {
    numbers.push_back(0x8000 + (i * 7919u) % 1000u);
  }
  std::jthread worker([mailbox, numbers] {
    for (unsigned number : numbers) {
      mailbox->Post(number);
    }
  });
  worker.join();
  ASSERT_TRUE(window.ui().WaitFor([&] { return window.posted.size() == numbers.size(); }, 5000));
  EXPECT_EQ(window.posted, numbers);
}

TEST(DialogContractMessages, ATypedBodyReachesItsHandlerWhole) {
  ContractWindow window;
  bool whole = false;
  window.onPosted = [&whole](PostedMessage& message) {
    whole = message.BodyAs<CountedBody>() != nullptr && message.BodyAs<int>() == nullptr;
  };
  ASSERT_TRUE(window.Mailbox()->Post(CountedBody{}));
  ASSERT_TRUE(window.ui().WaitFor([&] { return !window.posted.empty(); }, 3000));
  EXPECT_EQ(window.posted, (std::vector<unsigned>{CountedBody::kNumber}));
  EXPECT_TRUE(whole);
  EXPECT_EQ(CountedBody::alive, 0);
}

// The window's end is the end of its handlers: what was posted and not yet
// handled then is freed, never handed over, and so is what comes later.
TEST(DialogContractMessages, BodiesStillQueuedAtTheEndAreFreedUnhandled) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(window.Mailbox()->Post(CountedBody{}));
  }
  EXPECT_EQ(CountedBody::alive, 3);
  window.End(1);
  EXPECT_EQ(CountedBody::alive, 0);
  EXPECT_FALSE(window.Mailbox()->Post(CountedBody{}));
  EXPECT_EQ(CountedBody::alive, 0);
  window.ui().Pause(30);
  EXPECT_TRUE(window.posted.empty());
  EXPECT_EQ(window.ends, 1);
}

TEST(DialogContractMessages, BodiesStillQueuedOrPostedLaterAreFreedWhenTheWindowGoes) {
  std::shared_ptr<MessageMailbox> mailbox;
  {
    ContractWindow window;
    mailbox = window.Mailbox();
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(mailbox->Post(CountedBody{}));
    }
    EXPECT_EQ(CountedBody::alive, 5);
  }
  EXPECT_EQ(CountedBody::alive, 0);
  EXPECT_FALSE(mailbox->Post(CountedBody{}));
  EXPECT_EQ(CountedBody::alive, 0);
}

// A wait on the window's thread (an exchange that blocks it) runs no handler
// of the window: messages posted and timers come due meanwhile are handled
// once the thread is back in an event loop, in order, after the handler that
// waited; the operator's input that reached the window meanwhile is dropped.
TEST(DialogContractMessages, AWaitOnTheWindowsThreadHoldsMessagesAndTicksAndDropsInput) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  window.ui().RunPendingEvents();
  window.commands.clear();
  std::shared_ptr<MessageMailbox> mailbox = window.Mailbox();
  {
    WindowThreadWait wait(window);
    ASSERT_TRUE(window.ui().QueueClick(kConnectButton));
    mailbox->Post(0x8000u + 310);
    std::jthread worker([mailbox] { mailbox->Post(0x8000u + 311); });
    worker.join();
    window.SetTimer(3, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // The handler that waited goes on: nothing has been handled yet.
  EXPECT_TRUE(window.posted.empty());
  EXPECT_TRUE(window.ticks.empty());
  mailbox->Post(0x8000u + 312);
  ASSERT_TRUE(window.ui().WaitFor(
      [&] { return window.posted.size() == 3 && !window.ticks.empty(); }, 3000));
  window.KillTimer(3);
  EXPECT_EQ(window.posted, (std::vector<unsigned>{0x8000u + 310, 0x8000u + 311, 0x8000u + 312}));
  EXPECT_EQ(window.ticks.front(), 3);
  EXPECT_TRUE(window.commands.empty());
  // Outside a wait the same click is a click.
  ASSERT_TRUE(window.ui().Click(kConnectButton));
  ASSERT_FALSE(window.commands.empty());
  EXPECT_EQ(window.commands.back(), (Command{kConnectButton, Notification::kClicked}));
}

// A handler that waits on the window's thread and then shows a message box:
// the box's own loop hands over what was posted meanwhile, before the
// handler goes on, on every toolkit alike.
TEST(DialogContractMessages, AMessageBoxAfterAWaitHandsOverWhatWasPostedMeanwhile) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  std::vector<std::string> steps;
  window.onPosted = [&steps](PostedMessage&) { steps.push_back("message"); };
  testing::SeenMessageBox seen;
  window.ui().AnswerNextMessageBox(MessageAnswer::kOk, &seen);
  {
    WindowThreadWait wait(window);
    window.Mailbox()->Post(0x8000u + 320);
  }
  steps.push_back("wait ended");
  window.ShowMessage("通信エラー : 10060");
  steps.push_back("box answered");
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(steps, (std::vector<std::string>{"wait ended", "message", "box answered"}));
}

}  // namespace
}  // namespace vantrel::ui::contract
