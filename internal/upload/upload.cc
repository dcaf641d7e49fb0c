// The token goes only to the host named by the API URL: the HTTP layer never
// follows redirects, and no message built here ever contains the token.
#include "internal/upload/upload.h"

#include <utility>

#include "internal/base/http.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/wire/upload.h"

namespace corvantis::upload {
namespace {

constexpr std::string_view kAnalysesPath = "/api/v1/analyses";

bool hasControl(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The URL is checked here so that a malformed one is a request error, and so
// that no message has to repeat it (it may carry credentials).
Status checkURL(std::string_view url) {
  if (hasControl(url) || url.find(' ') != std::string_view::npos) {
    return Fail("invalid URL: it contains a space or control character");
  }
  size_t rest = 0;
  if (base::EqualFoldASCII(url.substr(0, 7), "http://")) {
    rest = 7;
  } else if (base::EqualFoldASCII(url.substr(0, 8), "https://")) {
    rest = 8;
  } else {
    return Fail("invalid URL: the scheme must be http or https");
  }
  if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    return Fail("invalid URL: no host");
  }
  return {};
}

// The service's reply is shown to the user; a service that echoes the token
// must not put it on the screen.
std::string redact(std::string text, std::string_view token) {
  if (token.size() < 4) return text;
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    text.replace(at, token.size(), "[redacted]");
    at += 10;
  }
  return text;
}

}  // namespace

std::string projectName(std::string_view dir) {
  if (dir.empty()) return "untitled";
  return std::string(base::BaseName(dir));
}

Status postAnalysis(std::string_view apiURL, std::string_view token, const std::string& body,
                    Timeouts timeouts) {
  while (!apiURL.empty() && apiURL.back() == '/') apiURL.remove_suffix(1);
  if (auto ok = checkURL(apiURL); !ok) return std::unexpected(Wrap("request", ok.error()));
  if (hasControl(token)) return Fail("request: the API token contains a control character");

  base::HttpRequest request;
  request.url = std::string(apiURL) + std::string(kAnalysesPath);
  request.headers = {{"Content-Type", "application/json"}, {"X-API-Key", std::string(token)}};
  request.body = body;
  request.connectTimeoutMillis = static_cast<long>(timeouts.connect.count());
  request.timeoutMillis = static_cast<long>(timeouts.total.count());
  auto response = base::Post(request);
  if (!response) return std::unexpected(Wrap("http", Error{redact(response.error().message, token)}));
  if (response->status == 201) return {};
  // The reply is shown on a terminal: a server must not be able to flood or drive it.
  return Fail("API returned " + std::to_string(response->status) + ": " +
              base::ShownReply(redact(std::move(response->body), token)));
}

Status PushToAPI(const model::AnalysisResult& analysis, std::string_view diagram, std::string_view projectDir,
                 std::string_view apiURL, std::string_view token) {
  auto body = wire::EncodeUpload(analysis, projectName(projectDir), diagram);
  if (!body) return std::unexpected(body.error());
  return postAnalysis(apiURL, token, *body);
}

}  // namespace corvantis::upload
