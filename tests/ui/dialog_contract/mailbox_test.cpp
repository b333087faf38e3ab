// Posts that the toolkit refuses (a full queue): the mailbox says so and
// leaves the message to its poster; a result from a worker is offered again
// until the window takes it or goes; the window's own post is handled at
// once rather than lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "dialog_contract/contract_window.h"
#include "link/messages.h"
#include "ui/window/window_link.h"

namespace vantrel::ui::contract {
namespace {

// A toolkit's queue that refuses the first offers (all of them for -1).
class RefusingSink : public MessageSink {
 public:
  explicit RefusingSink(int refusals) : refusals_(refusals) {}

  bool Queue(PostedMessage& message) override {
    ++offers;
    if (refusals_ != 0) {
      refusals_ -= refusals_ > 0 ? 1 : 0;
      return false;
    }
    taken.push_back(std::move(message));
    return true;
  }

  std::atomic<int> offers{0};
  std::vector<PostedMessage> taken;

 private:
  int refusals_;
};

TEST(DialogContractMailbox, APostTheToolkitRefusesIsNotPostedAndLeftToThePoster) {
  MessageMailbox mailbox;
  RefusingSink sink(-1);
  mailbox.SetTarget(&sink);
  PostedMessage message{CountedBody::kNumber, std::any(CountedBody{})};
  EXPECT_FALSE(mailbox.Post(message));
  EXPECT_NE(message.BodyAs<CountedBody>(), nullptr);  // still the poster's
  EXPECT_FALSE(mailbox.Post(CountedBody{}));
  EXPECT_EQ(CountedBody::alive, 1);  // the typed post's body is freed
  EXPECT_EQ(sink.offers, 2);
  EXPECT_TRUE(sink.taken.empty());
}

TEST(DialogContractMailbox, AResultIsOfferedAgainUntilTheWindowTakesIt) {
  MessageMailbox mailbox;
  RefusingSink sink(3);
  mailbox.SetTarget(&sink);
  EXPECT_TRUE(mailbox.PostUntilTaken(CountedBody{}));
  EXPECT_EQ(sink.offers, 4);
  ASSERT_EQ(sink.taken.size(), 1u);
  EXPECT_EQ(sink.taken[0].message, CountedBody::kNumber);
  EXPECT_NE(sink.taken[0].BodyAs<CountedBody>(), nullptr);
}

TEST(DialogContractMailbox, AResultRefusedUntilTheWindowGoesIsFreed) {
  auto mailbox = std::make_shared<MessageMailbox>();
  RefusingSink sink(-1);
  mailbox->SetTarget(&sink);
  std::jthread closer([mailbox, &sink] {
    while (sink.offers < 3) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mailbox->ClearTarget();  // the window goes
  });
  EXPECT_FALSE(mailbox->PostUntilTaken(CountedBody{}));
  closer.join();
  EXPECT_EQ(CountedBody::alive, 0);
  EXPECT_TRUE(sink.taken.empty());
}

// The link posts a worker's results: one refused by a full queue reaches
// the window all the same.
TEST(DialogContractMailbox, TheLinkOffersAWorkersResultAgainUntilItIsTaken) {
  auto mailbox = std::make_shared<MessageMailbox>();
  RefusingSink sink(2);
  mailbox->SetTarget(&sink);
  WindowLink link(mailbox);
  std::jthread worker([&link] {
    link.PostResult(link::ExchangeFailed{link::kFailCommunication, 10060});
  });
  worker.join();
  ASSERT_EQ(sink.taken.size(), 1u);
  EXPECT_EQ(sink.taken[0].message, 0x8069u);
  const auto* failure = sink.taken[0].BodyAs<link::ExchangeFailed>();
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->code, 4);
  EXPECT_EQ(failure->detail, 10060);
}

// A handler's own post (the end of the busy bar) that the toolkit refuses
// is handled at once; after the window's end it is dropped, not handled.
TEST(DialogContractMailbox, TheWindowsOwnPostRefusedIsHandledAtOnce) {
  ContractWindow window;
  RefusingSink sink(-1);
  window.Mailbox()->SetTarget(&sink);
  window.Post(CountedBody{});
  EXPECT_EQ(window.posted, (std::vector<unsigned>{CountedBody::kNumber}));
  EXPECT_EQ(CountedBody::alive, 0);
  window.End(1);
  window.Post(CountedBody{});
  EXPECT_EQ(window.posted.size(), 1u);
  EXPECT_EQ(CountedBody::alive, 0);
}

}  // namespace
}  // namespace vantrel::ui::contract
