/*
 * Runs the connect sequence against a parameter block of the worker's own and forwards what the
 * sequence reports to the window. A result that ends the connect takes the block along; other
 * results, trace text, the device address and the socket record go straight through to the shared
 * WindowLink.
 */
#include "ui/window/connect_worker_link.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "link/connect_sequence.h"
#include "model/apply_param.h"
#include "ui/window/window_messages.h"

namespace vantrel::ui {

ConnectWorkerLink::ConnectWorkerLink(std::shared_ptr<WindowLink> window, model::ParamBlock block)
    : window_(std::move(window)), block_(std::move(block)) {}

void ConnectWorkerLink::PostResult(link::LinkResult result) {
  std::visit(
      [this](auto& body) {
        using Result = std::decay_t<decltype(body)>;
        // Decided at compile time for each alternative of LinkResult, so ConnectResult is formed
        // only for the types that end a connect.
        if constexpr (EndsConnect<Result>) {
          // The sequence posts exactly one of these, its last act: the block
          // goes with it.
          // Offered again while the toolkit refuses it and the window lives.
          window_->Mailbox().PostUntilTaken(
              ConnectResult<Result>{std::move(body), std::move(block_)});
        } else {
          window_->PostResult(std::move(body));
        }
      },
      result);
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
  // The applier must write to the block inside context, since PostResult sends that one; the
  // parameter has been moved from above.
  link::ConnectWorker(context, model::MakeParamApplier(context.Block(), newOldState), newOldState);
}

}  // namespace vantrel::ui
