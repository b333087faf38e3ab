#include <utility>

#include "ui/vantrel_app.h"
#include "ui/vantrel_app_start.h"

namespace vantrel::ui {

int CVantrelApp::Run(int& argc, char** argv, const Hooks& hooks) {
  std::optional<DialogEnvironment> environment = StartEnvironment(argc, argv, hooks);
  if (!environment) {
    return 1;
  }
  RunMainWindow(std::move(*environment), hooks);
  return 0;
}

}  // namespace vantrel::ui
