#include <future>
#include <memory>
#include <utility>

#include "hostnet/adapters.h"
#include "ui/vantrel_app.h"
#include "ui/vantrel_app_start.h"

namespace vantrel::ui {

int CVantrelApp::Run(int& argc, char** argv, const Hooks& hooks) {
  std::optional<DialogEnvironment> environment = StartEnvironment(argc, argv, hooks);
  if (!environment) {
    return 1;
  }
  if (!environment->enumerateAdapters) {
    // The host's adapters are asked for while the window is made: under Wine
    // the query alone takes 10 to 20 ms of the start. A later ask queries anew.
    auto first =
        std::make_shared<std::future<hostnet::AdapterList>>(std::async(std::launch::async, [] {
          hostnet::AdapterList list;
          hostnet::EnumerateAdapters(list);
          return list;
        }));
    environment->enumerateAdapters = [first](hostnet::AdapterList& list) {
      if (first->valid()) {
        list = first->get();
      } else {
        hostnet::EnumerateAdapters(list);
      }
    };
  }
  return RunMainWindow(std::move(*environment), hooks) ? 0 : 1;
}

}  // namespace vantrel::ui
