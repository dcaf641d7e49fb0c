// The HTTP face of the store: the upload endpoint the analyzer posts to, the
// JSON reads for scripts and the health check. Each request is answered from
// one of the server's worker threads and logged in one line.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "internal/base/error.h"
#include "server/service/store.h"

namespace corvantis::server {

struct ServiceOptions {
  /// Larger request bodies are refused with 413 before they are read whole.
  size_t MaxBodyBytes = size_t{64} << 20;
  /// Where the request log goes, one line a request; nowhere when null.
  std::ostream* Log = nullptr;
};

class Service {
 public:
  Service(Store& store, ServiceOptions options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Binds host:port (port 0 picks a free one) and returns the port bound.
  Result<int> Bind(const std::string& host, int port);
  /// Serves until Stop; requests under way when it is called are finished.
  Status Serve();
  /// Safe from any thread, and before Serve has started.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvantis::server
