/*
 * Hands the timed wait to QTest, which processes events between condition checks.
 */
#include "window_fixture.h"

#include <QTest>

namespace vantrel::ui::testing {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace vantrel::ui::testing
