/*
 * Reads the system clock as whole milliseconds and formats such values as UTC text.
 */
#include "server/service/clock.h"

#include <chrono>
#include <ctime>

namespace corvantis::server {

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string FormatUTC(int64_t millis, const char* format) {
  std::time_t secs = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  // strftime returns 0 when the text and its NUL exceed 64 bytes, so the result is then empty.
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace corvantis::server
