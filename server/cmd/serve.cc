// SIGTERM and SIGINT are taken by one thread with sigwait rather than by a
// handler: stopping the server takes locks, which a handler must not.
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "server/cmd/root.h"
#include "server/service/service.h"
#include "server/service/store.h"

namespace corvantis::server::cmd {

Status runServe(const ServeOptions& options, std::ostream& err) {
  auto where = parseListen(options.Listen);
  if (!where) return std::unexpected(where.error());
  auto store = OpenStore(options.DB);
  if (!store) return std::unexpected(store.error());

  // Blocked here, before any thread starts, so every thread inherits the
  // mask and only the waiting thread below ever sees these signals.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A client that hangs up mid-reply must not end the process.
  signal(SIGPIPE, SIG_IGN);

  ServiceOptions serviceOptions;
  serviceOptions.MaxBodyBytes = options.MaxBodyMB << 20;
  serviceOptions.Log = &err;
  Service service(**store, serviceOptions);
  auto port = service.Bind(where->first, where->second);
  if (!port) return std::unexpected(port.error());

  std::thread waiter([&] {
    int got = 0;
    sigwait(&signals, &got);
    if (got != SIGUSR1) err << "Stopping: finishing the requests under way\n" << std::flush;
    service.Stop();
  });
  std::string host = where->first.find(':') != std::string::npos ? "[" + where->first + "]" : where->first;
  err << "Listening on http://" << host << ":" << *port << '\n' << std::flush;
  auto served = service.Serve();
  // Serve also ends without a signal when listening fails; wake the waiter.
  pthread_kill(waiter.native_handle(), SIGUSR1);
  waiter.join();
  if (!served) return served;
  err << "Stopped\n" << std::flush;
  return {};
}

}  // namespace corvantis::server::cmd
