/*
 * Starts programs with fork and execv and collects what they print through pipes. One path polls
 * both outputs until they close and then reaps the child; the other leaves the child running while
 * a reader thread appends its standard error to a string shared under a mutex. Waiters search that
 * string each time the thread signals a change.
 */
#include "tests/server/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace corvantis::server::testing {
namespace {

// The pointers refer into argv's own strings, so argv must outlive the result. The null at the end
// is what execv needs to find the end of the list.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

Finished RunToEnd(const std::vector<std::string>& argv, const std::string& cwd) {
  int out[2], err[2];
  Finished f;
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return f;
  // Built before fork: the child of a threaded process must not allocate.
  auto args = cArgs(argv);
  pid_t pid = fork();
  if (pid == 0) {
    // The copies made by dup2 do not inherit O_CLOEXEC, so descriptors 1 and 2 survive execv while
    // the original pipe ends close.
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file and the loop below
  // would not finish.
  close(out[1]);
  close(err[1]);
  // Both pipes are polled together, since a child blocked on one full pipe would hang if only the
  // other were being read.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&f.out, &f.err};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) >= 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buf, static_cast<size_t>(n));
      }
    }
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  f.status = exitStatus(raw);
  return f;
}

Background::Background(const std::vector<std::string>& argv) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return;
  auto args = cArgs(argv);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(err[1], 2);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(err[1]);
  errFd_ = err[0];
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(errFd_, buf, sizeof buf);
      {
        std::lock_guard lock(mu_);
        if (n > 0) {
          err_.append(buf, static_cast<size_t>(n));
        } else {
          ended_ = true;
        }
      }
      changed_.notify_all();
      if (n <= 0) return;
    }
  });
}

// Killing the child closes its end of the pipe, which lets the reader return. The descriptor is
// closed after the join because the reader still uses it until then.
Background::~Background() {
  if (pid_ > 0 && !waited_) Stop(SIGKILL);
  if (reader_.joinable()) reader_.join();
  if (errFd_ >= 0) close(errFd_);
}

std::optional<std::string> Background::WaitFor(const std::regex& pattern, std::chrono::milliseconds timeout) {
  std::optional<std::string> found;
  std::unique_lock lock(mu_);
  changed_.wait_for(lock, timeout, [&] {
    std::smatch m;
    // The whole text is searched again on each wake, so a match split over several reads is found.
    // It is tried before ended_, so the last output of a finished process still counts.
    if (std::regex_search(err_, m, pattern)) {
      found = m[m.size() > 1 ? 1 : 0].str();
      return true;
    }
    return ended_;
  });
  return found;
}

int Background::Stop(int signal) {
  if (pid_ <= 0) return -1;
  // The process is signalled and reaped once; a later call returns the stored status, because the
  // system may have given the pid to another process.
  if (!waited_) {
    kill(pid_, signal);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    waited_ = true;
    status_ = exitStatus(raw);
  }
  if (reader_.joinable()) reader_.join();
  return status_;
}

std::string Background::Err() {
  std::lock_guard lock(mu_);
  return err_;
}

}  // namespace corvantis::server::testing
