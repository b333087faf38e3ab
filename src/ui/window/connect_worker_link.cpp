#include "ui/window/connect_worker_link.h"

#include <utility>

#include "link/connect_sequence.h"
#include "link/messages.h"
#include "model/apply_param.h"
#include "ui/window/window_messages.h"

namespace vantrel::ui {

ConnectWorkerLink::ConnectWorkerLink(std::shared_ptr<WindowLink> window, model::ParamBlock block)
    : window_(std::move(window)), block_(std::move(block)) {}

void ConnectWorkerLink::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  // The sequence posts exactly one result, its last act: the block goes with it.
  switch (message) {
    case link::WM_LINK_CONNECTED:
      window_->Mailbox().Post(LinkConnected{std::move(block_)});
      return;
    case link::WM_LINK_CONNECT_FAILED:
      window_->Mailbox().Post(
          LinkConnectFailed{static_cast<int>(wParam), lParam, std::move(block_)});
      return;
    case link::WM_LINK_BASIC_MODE:
      window_->Mailbox().Post(LinkBasicMode{std::move(block_)});
      return;
    default:
      window_->PostMessage(message, wParam, lParam);
      return;
  }
}

void ConnectWorkerLink::PostMessageWithText(unsigned message, std::intptr_t wParam,
                                            std::intptr_t lParam, std::string text) {
  window_->PostMessageWithText(message, wParam, lParam, std::move(text));
}

void ConnectWorkerLink::AppendTrace(std::string_view text) {
  window_->AppendTrace(text);
}

void ConnectWorkerLink::ClearTrace() {
  window_->ClearTrace();
}

std::string ConnectWorkerLink::DeviceAddress() const {
  return window_->DeviceAddress();
}

link::CurrentSocket& ConnectWorkerLink::SocketRecord() {
  return window_->SocketRecord();
}

void RunConnectWorker(std::shared_ptr<WindowLink> window, model::ParamBlock block) {
  ConnectWorkerLink context(std::move(window), std::move(block));
  link::NewOldState newOldState = -1;
  link::ConnectWorker(context, model::MakeParamApplier(context.Block(), newOldState), newOldState);
}

}  // namespace vantrel::ui
