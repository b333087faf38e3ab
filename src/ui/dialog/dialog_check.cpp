/*
 * Hands the caller's condition back, so that one test both reports a fault and guards the call.
 */
#include "ui/dialog/dialog_check.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel::ui {

bool CheckedCall(bool sound, const char* call, const char* fault, long number) {
#ifndef NDEBUG
  if (!sound) {
    std::fprintf(stderr, "dialog layer: %s: %s %ld\n", call, fault, number);
    std::abort();
  }
#else
  // Under NDEBUG only `sound` is used; these casts prevent unused-parameter warnings.
  static_cast<void>(call);
  static_cast<void>(fault);
  static_cast<void>(number);
#endif
  return sound;
}

}  // namespace vantrel::ui
