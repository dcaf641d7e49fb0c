// Runs the built programs the way a user does: to the end with their output
// captured, or in the background (the server) with its standard error read
// as it comes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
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

  /// Waits until standard error holds text; false after the timeout or when
  /// the process ended first.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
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
  std::string err_;
  bool ended_ = false;
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace corvantis::server::testing
