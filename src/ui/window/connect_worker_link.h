// The connect worker's side of the link. It applies the device's pairs to a
// parameter block of its own, a copy that the window took when the connect
// started, and hands that block to the window with its one result message.
// The window moves the block into its controls before it does anything else
// with the result, so everything the pairs changed is in place first.
#pragma once

#include <memory>

#include "link/link_context.h"
#include "model/param_block.h"
#include "ui/window/window_link.h"

namespace vantrel::ui {

class ConnectWorkerLink : public link::LinkContext {
 public:
  ConnectWorkerLink(std::shared_ptr<WindowLink> window, model::ParamBlock block);

  // The connect's result carries the block (once: the sequence posts one).
  void PostResult(link::LinkResult result) override;
  void AppendTrace(std::string_view text) override;
  void ClearTrace() override;
  std::string DeviceAddress() const override;
  link::CurrentSocket& SocketRecord() override;

  model::ParamBlock& Block() { return block_; }

 private:
  std::shared_ptr<WindowLink> window_;
  model::ParamBlock block_;
};

// The body of the connect worker thread: the connect sequence with the pairs
// applied to `block`.
void RunConnectWorker(std::shared_ptr<WindowLink> window, model::ParamBlock block);

}  // namespace vantrel::ui
