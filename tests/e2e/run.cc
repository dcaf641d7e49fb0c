/*
 * Runs the program under test in a child process and gathers its two output streams and exit
 * status. The parent reads both pipes to their end and waits for the child after that. TempDir
 * gives a test a private tree to run in, and Slurp reads back the files the run left there.
 */
#include "tests/e2e/run.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace corvantis::e2e {

RunResult RunCorvantis(const std::vector<std::string>& args, const RunOptions& opts) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    // Standard input is empty, so a read from it ends at once instead of blocking the test.
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(127);
    std::vector<std::string> envStrings;
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* v = getenv(keep)) envStrings.push_back(std::string(keep) + "=" + v);
    }
    for (const auto& [k, v] : opts.env) envStrings.push_back(k + "=" + v);
    // The developer's own configuration must not steer a test.
    if (std::none_of(opts.env.begin(), opts.env.end(),
                     [](const auto& kv) { return kv.first == "XDG_CONFIG_HOME"; }))
      envStrings.push_back("XDG_CONFIG_HOME=/nonexistent/corvantis-e2e-config");
    std::vector<char*> envp;
    // envp points into the strings of envStrings, so that vector must be complete first: a later
    // push_back could move them.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{CORVANTIS_BIN};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    execve(CORVANTIS_BIN, argv.data(), envp.data());
    _exit(127);
  }
  // While the parent holds a write end, read never reports the end of the output and the loop
  // below would not finish.
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  // Both pipes are polled together: were they drained one after the other, the child could block
  // on a full second pipe while the parent waits on the first.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int openPipes = 2;
  char buf[65536];
  while (openPipes > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openPipes;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "corvantis-e2e-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
  std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full.parent_path());
  // The stream is a temporary, closed at the end of the statement, so the content is flushed
  // before the path is returned.
  std::ofstream(full, std::ios::binary) << content;
  return full.string();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace corvantis::e2e
