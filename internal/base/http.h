// A single HTTP POST over libcurl: the AI providers and the results upload
// each send one request and read one reply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/base/error.h"

namespace corvantis::base {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  long timeoutSeconds = 0;        // 0: no time-out
  long timeoutMillis = 0;         // overrides timeoutSeconds when set (tests)
  long connectTimeoutMillis = 0;  // 0: libcurl's own connect time-out
  /// A longer reply fails the request: callers decode what they get, and the
  /// bound is what keeps that affordable.
  size_t maxResponseBytes = size_t{256} << 20;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

/// Sends the request and returns the reply of any status. Redirects are never
/// followed, so credentials in headers or the query never reach another host.
/// A transport failure gives an error whose text never contains the URL's
/// query; a reply over maxResponseBytes gives "response body larger than ...".
Result<HttpResponse> Post(const HttpRequest& request);

/// Percent-encodes every byte but the unreserved ones, for a path segment or
/// a query value.
std::string Escape(std::string_view text);

}  // namespace corvantis::base
