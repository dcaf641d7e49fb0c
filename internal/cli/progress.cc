/*
 * Each call either returns early or redraws the line after a carriage return; the destructor
 * overwrites the widest text drawn with spaces.
 */
#include "internal/cli/progress.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace corvantis::cli {

Progress::Progress(std::ostream& err, std::function<Clock::time_point()> now)
    : err_(err), now_(std::move(now)), start_(now_()) {}

Progress::~Progress() {
  if (width_ > 0) err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
}

void Progress::operator()(size_t done, size_t total) {
  using namespace std::chrono_literals;
  const auto now = now_();
  // The last file skips the 100 ms gap but not the first second.
  if (now - start_ < 1s || (now - shown_ < 100ms && done != total)) return;
  shown_ = now;
  const std::string text = fmt::format("  Analyzing: {}/{} files", done, total);
  width_ = std::max(width_, text.size());
  err_ << '\r' << text << std::flush;
}

}  // namespace corvantis::cli
