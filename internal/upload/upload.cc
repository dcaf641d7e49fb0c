// The token goes only to the host named by the API URL: the HTTP layer never
// follows redirects, and no message built here ever contains the token.
#include "internal/upload/upload.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "internal/base/http.h"
#include "internal/base/json.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/report/json.h"
#include "internal/uml/mermaid.h"

namespace corvantis::upload {
namespace {

using nlohmann::ordered_json;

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

Result<std::string> submitRequestBody(const model::AnalysisResult& analysis, std::string_view projectName,
                                      std::string_view diagram) {
  std::set<std::string_view> seenTypes;
  std::set<std::string_view> files;
  ordered_json smells = ordered_json::array();
  ordered_json violations = ordered_json::array();
  for (const auto& v : analysis.Violations) {
    if (seenTypes.insert(ToString(v.Type)).second) smells.push_back(std::string(ToString(v.Type)));
    if (!v.File.empty()) files.insert(v.File);
    violations.push_back(report::ViolationJSON(v));
  }
  ordered_json patterns = ordered_json::array();
  ordered_json suggestions = ordered_json::array();
  ordered_json patternSuggestions = ordered_json::array();
  for (const auto& p : analysis.AI.PatternSuggestions) {
    patterns.push_back(p.Pattern);
    suggestions.push_back(p.Description);
    patternSuggestions.push_back(ordered_json{{"pattern", p.Pattern},
                                              {"description", p.Description},
                                              {"appliesTo", p.Applies},
                                              {"rationale", p.Rationale}});
  }
  ordered_json classStats = ordered_json::object();
  for (const auto& [name, s] : analysis.ClassStats) classStats[name] = report::ClassStatsJSON(s);

  ordered_json body;
  body["projectName"] = std::string(projectName);
  body["smellCount"] = analysis.Violations.size();
  body["patternsDetected"] = analysis.AI.PatternSuggestions.size();
  body["smells"] = std::move(smells);
  body["patterns"] = std::move(patterns);
  body["suggestions"] = std::move(suggestions);
  body["violations"] = std::move(violations);
  body["classStats"] = std::move(classStats);
  body["patternSuggestions"] = std::move(patternSuggestions);
  body["aiValidated"] = analysis.AI.Validated;
  body["aiModel"] = analysis.AI.Model;
  body["classDiagram"] = std::string(diagram);
  body["classesAnalyzed"] = analysis.ClassStats.size();
  body["filesWithIssues"] = files.size();

  auto text = base::EncodeJSON(body);
  if (!text) return std::unexpected(Wrap("marshal", text.error()));
  return text;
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

Status PushToAPI(const engine::Result& result, std::string_view projectDir, std::string_view apiURL,
                 std::string_view token) {
  std::string_view diagram = result.Project ? std::string_view(result.ClassDiagram()) : std::string_view();
  auto body = submitRequestBody(result.Analysis, projectName(projectDir), diagram);
  if (!body) return std::unexpected(body.error());
  return postAnalysis(apiURL, token, *body);
}

}  // namespace corvantis::upload
