#include "ui/window/window_link.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "ui/window/window_messages.h"

namespace vantrel::ui {

WindowLink::WindowLink(std::shared_ptr<MessageMailbox> mailbox) : mailbox_(std::move(mailbox)) {}

void WindowLink::PostResult(link::LinkResult result) {
  std::visit(
      [this](auto& body) {
        // The connect's results come from the connect worker's own link,
        // with their block (ConnectWorkerLink).
        // A result that the toolkit refuses is offered again until the
        // window takes it or goes: the window waits for every result.
        if constexpr (!EndsConnect<std::decay_t<decltype(body)>>) {
          mailbox_->PostUntilTaken(std::move(body));
        }
      },
      result);
}

void WindowLink::AppendTrace(std::string_view text) {
  trace_.Append(text);
}

void WindowLink::ClearTrace() {
  trace_.Clear();
}

std::string WindowLink::DeviceAddress() const {
  std::lock_guard<std::mutex> lock(addressMutex_);
  return deviceAddress_;
}

void WindowLink::SetDeviceAddress(std::string address) {
  std::lock_guard<std::mutex> lock(addressMutex_);
  deviceAddress_ = std::move(address);
}

}  // namespace vantrel::ui
