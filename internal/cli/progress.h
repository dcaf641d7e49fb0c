// The progress line of a long run: a count of the files done, drawn over
// itself on a terminal. A quick run never shows it, so that short runs and
// their logs stay clean, and it is redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>

namespace corvantis::cli {

class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  /// Draws on err; now is the clock, replaceable for tests.
  explicit Progress(std::ostream& err, std::function<Clock::time_point()> now = Clock::now);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  /// Wipes the line, if it was drawn.
  ~Progress();

  /// Shows "  Analyzing: done/total files" once the run has taken a second;
  /// the last file is always shown.
  void operator()(size_t done, size_t total);

 private:
  std::ostream& err_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_, shown_;
  size_t width_ = 0;
};

}  // namespace corvantis::cli
