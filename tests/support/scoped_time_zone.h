// Sets TZ for one test and puts the previous zone back afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vantrel::testing {

#ifdef _WIN32
// Windows takes the zone from the system's setting, which a test cannot
// change for its own process; the zone tests there run the whole program
// under a zone given from outside (the TZ that Wine reads at start).
inline constexpr bool kCanSetTimeZone = false;
#else
inline constexpr bool kCanSetTimeZone = true;
#endif
inline constexpr char kCannotSetTimeZone[] =
    "the process cannot change its own time zone on this OS; ctest runs this test again with TZ "
    "set to the zone it needs";

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) {
      previous_ = previous;
    }
    inForce_ = kCanSetTimeZone || (previous_ && *previous_ == zone);
    SetZone(zone);
  }
  ~ScopedTimeZone() { SetZone(previous_ ? previous_->c_str() : nullptr); }
  // True when the process now runs in the zone: always where it can set it,
  // on Windows when it was started in it. A test skips when not.
  bool InForce() const { return inForce_; }

  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  // nullptr: no TZ at all. Does nothing where kCanSetTimeZone is false.
  static void SetZone(const char* zone) {
#ifndef _WIN32
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#else
    (void)zone;
#endif
  }

  std::optional<std::string> previous_;
  bool inForce_ = false;
};

}  // namespace vantrel::testing
