// Runs the built programs the way a user does: to the end with their output
// captured, or in the background (the server) with its standard error read
// as it comes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace corvantis::server::testing {

struct Finished {
  int status = -1;  // the exit status, or -1 when a signal ended the process
  std::string out, err;
};

/// Runs argv[0] with argv, in cwd when not empty, to its end.
Finished RunToEnd(const std::vector<std::string>& argv, const std::string& cwd = "");

/// A process in the background whose standard error is collected.
class Background {
 public:
  explicit Background(const std::vector<std::string>& argv);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  /// Waits until standard error matches pattern and returns the match's first
  /// group (the whole match without one); nullopt when the process ended
  /// first. The timeout only turns a hang into a message: a busy machine may
  /// take long to start a process, and ctest's timeout bounds the test.
  std::optional<std::string> WaitFor(const std::regex& pattern,
                                     std::chrono::milliseconds timeout = std::chrono::minutes(4));
  /// Sends signal and waits for the process; returns its exit status, or -1
  /// when a signal ended it.
  int Stop(int signal);
  std::string Err();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int errFd_ = -1;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable changed_;  // err_ grew or the process ended
  std::string err_;
  bool ended_ = false;
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace corvantis::server::testing
