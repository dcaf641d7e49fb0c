// Authentication: a token names its row by its public id, and the secret is
// compared by hash in constant time, so neither the database index nor the
// comparison tells a guesser how close it came. Every read is scoped to the
// token's profile; another profile's project is "not found", never
// "forbidden", so its existence does not leak either.
#include "server/service/service.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "internal/base/json.h"
#include "internal/base/strings.h"
#include "server/service/clock.h"
#include "server/service/dashboard.h"
#include "server/service/token.h"

namespace corvantis::server {
namespace {

using nlohmann::ordered_json;

constexpr std::string_view kJSON = "application/json";
constexpr std::string_view kHTML = "text/html; charset=utf-8";
constexpr std::string_view kSessionCookie = "corvantis_session";
// Twelve hours, 43,200,000 ms. It sets both the stored expiry and, divided by 1000, the cookie's
// Max-Age of 43200 seconds, so the two end together.
constexpr int64_t kSessionMillis = int64_t{12} * 3600 * 1000;

// The literal Z is right only because FormatUTC formats in UTC; fractions of a second are dropped.
std::string isoTime(int64_t millis) { return FormatUTC(millis, "%Y-%m-%dT%H:%M:%SZ"); }

// A request path in the log: bytes a terminal or a log reader would act on
// are shown as escapes, so a crafted URL cannot forge a second log line.
std::string logSafe(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    // The backslash is escaped as well, or a path holding the four characters \x0a would look the
    // same in the log as a real newline. A newline is logged as \x0a, a backslash as \x5c.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void sendJSON(httplib::Response& res, int status, const ordered_json& value) {
  res.status = status;
  // A value that cannot be encoded still gets a valid JSON reply, "{}", with the status the caller
  // chose.
  auto text = base::EncodeJSON(value);
  res.set_content(text ? *text : std::string("{}"), std::string(kJSON));
}

// Gives API errors one shape, {"error": reason}. The body is never empty, which is how the error
// handler in routes knows to leave it alone.
void sendError(httplib::Response& res, int status, std::string_view reason) {
  sendJSON(res, status, ordered_json{{"error", std::string(reason)}});
}

ordered_json summaryJSON(const AnalysisSummary& s) {
  ordered_json j;
  j["id"] = s.ID;
  j["project"] = s.Project;
  j["createdAt"] = isoTime(s.CreatedAt);
  j["smellCount"] = s.Counts.SmellCount;
  j["patternsDetected"] = s.Counts.PatternsDetected;
  j["classesAnalyzed"] = s.Counts.ClassesAnalyzed;
  j["filesWithIssues"] = s.Counts.FilesWithIssues;
  j["aiValidated"] = s.Counts.AIValidated;
  j["aiModel"] = s.Counts.AIModel;
  // Set to an object first, because a value nothing was added to would be sent as null rather than
  // {}.
  j["bySeverity"] = ordered_json::object();
  for (const auto& [k, v] : s.Counts.BySeverity) j["bySeverity"][k] = v;
  j["byType"] = ordered_json::object();
  for (const auto& [k, v] : s.Counts.ByType) j["byType"][k] = v;
  return j;
}

}  // namespace

// Holds the HTTP server and what its handlers share. httplib runs handlers on several threads at
// once, so log output is serialized by logMu and the two flags are atomic. The store is held by
// reference and must outlive the service. API handlers go through withProfile and dashboard
// handlers through withSession; both yield the profile that is then passed to each store read.
struct Service::Impl {
  Store& store;
  ServiceOptions options;
  httplib::Server http;
  std::mutex logMu;
  // serving is true while Serve is running. stopped is set once and never cleared, so a service
  // that was stopped does not listen again. Serve and Stop use the pair to settle which came
  // first.
  std::atomic<bool> serving{false};
  std::atomic<bool> stopped{false};
  // An unknown token id is compared against this, so that it costs what a
  // known one costs.
  std::string decoyHash = HashToken("decoy");

  Impl(Store& s, ServiceOptions o) : store(s), options(std::move(o)) {}

  /// The profile the request's X-API-Key belongs to; nothing for a missing,
  /// unknown, revoked or wrong token.
  Result<std::optional<std::string>> profileOf(const std::string& token) {
    auto row = tokenOf(token);
    // The two layers mean different things: a failed Result is a store that could not answer and
    // ends as a 500, an empty optional is a caller without a valid token and ends as a 401.
    if (!row) return std::unexpected(row.error());
    if (!*row) return std::optional<std::string>();
    return std::optional((*row)->Profile);
  }

  /// The live token row whose secret token is, if any.
  Result<std::optional<TokenRow>> tokenOf(const std::string& token) {
    auto id = TokenID(token);
    // Text without a token's form is turned away before the store is asked.
    if (!id) return std::optional<TokenRow>();
    auto row = store.FindToken(*id);
    if (!row) return std::unexpected(row.error());
    // Runs before looking at whether the row exists; returning early for an unknown id would undo
    // what decoyHash is for.
    bool match = TokenMatches(token, *row ? (*row)->Hash : decoyHash);
    // Unknown, wrong and revoked tokens give the same empty result, so callers cannot tell a
    // client which it was.
    if (!*row || !match || (*row)->Revoked) return std::optional<TokenRow>();
    return row;
  }

  // Runs handler with the caller's profile, or answers 401 itself.
  template <typename Handler>
  void withProfile(const httplib::Request& req, httplib::Response& res, Handler handler) {
    // A missing header reads as an empty string and takes the same way as a malformed token.
    auto profile = profileOf(req.get_header_value("X-API-Key"));
    if (!profile) {
      log("store: " + profile.error().message);
      return sendError(res, 500, "internal error");
    }
    if (!*profile) return sendError(res, 401, "missing or unknown API token");
    // Reached only with a known profile, so handlers need no check of their own.
    handler(**profile);
  }

  void log(const std::string& line) {
    if (!options.Log) return;
    // Covers the whole line and its flush, so lines from requests running at the same time do not
    // mix.
    std::lock_guard lock(logMu);
    *options.Log << line << '\n' << std::flush;
  }

  void postAnalysis(const httplib::Request& req, httplib::Response& res) {
    withProfile(req, res, [&](const std::string& profile) {
      auto upload = wire::ParseUpload(req.body);
      // The parser's message goes to the client, who can correct the upload; store errors below go
      // to the log, and the client gets a fixed text.
      if (!upload) return sendError(res, 400, upload.error().message);
      auto id = store.AddAnalysis(profile, *upload, NowMillis());
      if (!id) {
        log("store: " + id.error().message);
        return sendError(res, 500, "the analysis could not be stored");
      }
      sendJSON(res, 201, ordered_json{{"id", *id}, {"project", upload->ProjectName}});
    });
  }

  void getProjects(const httplib::Request& req, httplib::Response& res) {
    withProfile(req, res, [&](const std::string& profile) {
      auto projects = store.Projects(profile);
      if (!projects) return sendError(res, 500, "internal error");
      ordered_json list = ordered_json::array();
      for (const auto& p : *projects) {
        // A project with no analyses has an empty lastAnalysisAt, not a time made from a
        // meaningless LastAt.
        list.push_back(ordered_json{{"name", p.Name},
                                    {"analyses", p.Analyses},
                                    {"lastAnalysisAt", p.Analyses ? isoTime(p.LastAt) : ""},
                                    {"lastSmellCount", p.LastSmellCount}});
      }
      sendJSON(res, 200, ordered_json{{"projects", std::move(list)}});
    });
  }

  void getAnalyses(const httplib::Request& req, httplib::Response& res) {
    withProfile(req, res, [&](const std::string& profile) {
      std::string project = req.matches[1];
      auto list = store.Analyses(profile, project);
      // A failed Result is a store error; an empty optional is a project this profile does not
      // have.
      if (!list) return sendError(res, 500, "internal error");
      if (!*list) return sendError(res, 404, "no such project");
      ordered_json out = ordered_json::array();
      for (const auto& s : **list) out.push_back(summaryJSON(s));
      sendJSON(res, 200, ordered_json{{"project", project}, {"analyses", std::move(out)}});
    });
  }

  void getAnalysis(const httplib::Request& req, httplib::Response& res) {
    withProfile(req, res, [&](const std::string& profile) {
      int64_t id = 0;
      std::string text = req.matches[1];
      // Eighteen digits at most, 999999999999999999, fit in int64_t, whose limit has nineteen. A
      // longer number could make stoll throw and turn a plain miss into a 500.
      if (text.size() > 18) return sendError(res, 404, "no such analysis");
      id = std::stoll(text);
      auto found = store.Analysis(profile, id);
      if (!found) return sendError(res, 500, "internal error");
      if (!*found) return sendError(res, 404, "no such analysis");
      // The body as the analyzer sent it: valid JSON, checked on the way in.
      res.status = 200;
      res.set_content((*found)->Body, std::string(kJSON));
    });
  }

  // The session id the browser sent, if any.
  static std::string sessionID(const httplib::Request& req) {
    std::string cookies = req.get_header_value("Cookie");
    std::string_view rest = cookies;
    while (!rest.empty()) {
      // Without a further ';' end is npos, so the item is all that remains and rest becomes empty,
      // which ends the loop.
      size_t end = rest.find(';');
      std::string_view item = base::TrimSpace(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      // The '=' must follow the name directly, so "corvantis_session2=x" is passed over. The first
      // match wins.
      if (item.starts_with(kSessionCookie) && item.size() > kSessionCookie.size() &&
          item[kSessionCookie.size()] == '=') {
        return std::string(item.substr(kSessionCookie.size() + 1));
      }
    }
    return "";
  }

  // A field of a form sent with GET: browsers write its spaces as "+",
  // which httplib's query parsing leaves as they are.
  static std::string formValue(const httplib::Request& req, std::string_view name) {
    // Reads the undecoded target because after decoding a typed plus and a space look alike.
    // "q=a+b%2Bc" has to give "a b+c".
    std::string_view target = req.target;
    size_t q = target.find('?');
    if (q == std::string_view::npos) return "";
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
      size_t end = rest.find('&');
      std::string_view item = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      size_t eq = item.find('=');
      // With no '=' the whole item is the name, and its value is "". When a field is repeated, the
      // first one counts.
      if (item.substr(0, eq) != name) continue;
      if (eq == std::string_view::npos) return "";
      return httplib::detail::decode_url(std::string(item.substr(eq + 1)), true);
    }
    return "";
  }

  // Fixed text for both a missing item and one of another profile, so nothing from the request is
  // echoed. It is a Result only so that it can go through sendPage.
  static Result<std::string> notFoundPage() {
    return std::string(
        "<!DOCTYPE html><title>Not found</title><p>Not found in your profile. <a "
        "href=\"/dashboard\">Projects</a></p>");
  }

  static void sendPage(httplib::Response& res, int status, const Result<std::string>& html) {
    // Set before the error check, so failure replies carry these headers too.
    res.set_header("Content-Security-Policy", std::string(DashboardPolicy()));
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Referrer-Policy", "no-referrer");
    // A failed Result overrides the status passed in and its message is not sent. Handlers use
    // this by passing Fail with a short word when the store lets them down.
    if (!html) {
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    }
    res.status = status;
    res.set_content(*html, std::string(kHTML));
  }

  // Runs handler with the signed-in profile; a request without a live
  // session goes to the sign-in page instead.
  template <typename Handler>
  void withSession(const httplib::Request& req, httplib::Response& res, Handler handler) {
    std::string id = sessionID(req);
    if (!id.empty()) {
      // Sessions are looked up by the hash of the cookie's value, the same form postSignIn stores,
      // and against the current time.
      auto profile = store.SessionProfile(HashToken(id), NowMillis());
      if (!profile) {
        log("store: " + profile.error().message);
        return sendError(res, 500, "internal error");
      }
      // An id the store gives no profile for falls through to the redirect, like a request with no
      // cookie.
      if (*profile) return handler(**profile);
    }
    res.set_redirect("/signin", 303);
  }

  void postSignIn(const httplib::Request& req, httplib::Response& res) {
    // httplib places the fields of a URL-encoded form body among the parameters, so the token does
    // not have to be in the URL.
    auto token = tokenOf(req.get_param_value("token"));
    if (!token) return sendPage(res, 500, Fail("store"));
    if (!*token) return sendPage(res, 401, RenderSignIn("That token is not valid."));
    auto id = RandomHex(32);
    if (!id) return sendPage(res, 500, Fail("random"));
    // One reading of the clock serves for creation and expiry, so a session lasts exactly
    // kSessionMillis.
    int64_t now = NowMillis();
    // Saved before the cookie is set, so the browser never receives an id the store failed to
    // keep.
    if (auto ok =
            store.AddSession(HashToken(*id), (*token)->ID, (*token)->Profile, now, now + kSessionMillis);
        !ok) {
      log("store: " + ok.error().message);
      return sendPage(res, 500, Fail("store"));
    }
    // HttpOnly keeps it from scripts, SameSite=Strict from other sites'
    // forms and links; the store keeps only its hash.
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + *id + "; Path=/; Max-Age=" +
                                     std::to_string(kSessionMillis / 1000) + cookieFlags(req));
    // 303 makes the browser follow with a GET, so reloading the dashboard does not post the token
    // again.
    res.set_redirect("/dashboard", 303);
  }

  // Behind a TLS-terminating proxy the cookie is also marked Secure, so the
  // browser never sends it over plain HTTP. The server itself speaks plain
  // HTTP on loopback, where a Secure cookie would never come back.
  static std::string cookieFlags(const httplib::Request& req) {
    // The value must be "https" in full, in any case; without the header the cookie goes out
    // without Secure.
    bool tls = base::EqualFoldASCII(req.get_header_value("X-Forwarded-Proto"), "https");
    return tls ? "; HttpOnly; SameSite=Strict; Secure" : "; HttpOnly; SameSite=Strict";
  }

  void postSignOut(const httplib::Request& req, httplib::Response& res) {
    // The row is deleted as well as the cookie, because an id that was copied elsewhere would
    // otherwise work until it expired.
    if (std::string id = sessionID(req); !id.empty()) (void)store.DeleteSession(HashToken(id));
    // Max-Age=0 makes the browser drop the cookie at once. The name and Path must equal those in
    // postSignIn, or a second cookie would be addressed and the first left in place.
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=; Path=/; Max-Age=0" + cookieFlags(req));
    res.set_redirect("/signin", 303);
  }

  void dashboardRoutes() {
    http.Get("/",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/dashboard", 303); });
    http.Get("/signin",
             [](const httplib::Request&, httplib::Response& res) { sendPage(res, 200, RenderSignIn("")); });
    http.Post("/signin", [this](const auto& req, auto& res) { postSignIn(req, res); });
    http.Post("/signout", [this](const auto& req, auto& res) { postSignOut(req, res); });
    http.Get("/dashboard", [this](const httplib::Request& req, httplib::Response& res) {
      withSession(req, res, [&](const std::string& profile) {
        auto projects = store.Projects(profile);
        if (!projects) return sendPage(res, 500, Fail("store"));
        sendPage(res, 200, RenderProjects(profile, *projects));
      });
    });
    // httplib matches against the decoded path, so a name may hold slashes or even newlines;
    // [\s\S] takes both, while a dot would stop at a line break.
    http.Get(R"(/dashboard/projects/([\s\S]+))", [this](const httplib::Request& req, httplib::Response& res) {
      withSession(req, res, [&](const std::string& profile) {
        std::string project = req.matches[1];
        auto list = store.Analyses(profile, project);
        if (!list) return sendPage(res, 500, Fail("store"));
        if (!*list) return sendPage(res, 404, notFoundPage());
        sendPage(res, 200, RenderProject(profile, project, **list));
      });
    });
    // The pattern's limit of 18 digits keeps stoll in range. A longer id matches no dashboard
    // route and ends at the catch-all 404.
    http.Get(
        R"(/dashboard/analyses/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
          withSession(req, res, [&](const std::string& profile) {
            auto found = store.Analysis(profile, std::stoll(req.matches[1]));
            if (!found) return sendPage(res, 500, Fail("store"));
            if (!*found) return sendPage(res, 404, notFoundPage());
            FindingFilter filter{formValue(req, "severity"), formValue(req, "type"), formValue(req, "q")};
            sendPage(res, 200, RenderAnalysis(profile, **found, filter));
          });
        });
    // The handler keeps a view of the text, not a copy, so the text must last as long as the
    // server.
    auto asset = [](std::string_view body, const char* type) {
      return [body, type](const httplib::Request&, httplib::Response& res) {
        // An asset this build does not carry is empty and answers 404 instead of an empty script.
        if (body.empty()) {
          sendError(res, 404, "not found");
          return;
        }
        res.set_content(body.data(), body.size(), type);
      };
    };
    http.Get("/static/dashboard.css", asset(DashboardCSS(), "text/css; charset=utf-8"));
    http.Get("/static/dashboard.js", asset(DashboardScript(), "text/javascript; charset=utf-8"));
    http.Get("/static/mermaid.min.js", asset(MermaidScript(), "text/javascript; charset=utf-8"));
  }

  // Called once, from the constructor, before any socket is bound. httplib tries patterns in the
  // order they were added, so specific routes come first and the catch-alls last.
  void routes() {
    dashboardRoutes();
    // httplib refuses a larger body with 413 itself; the error handler below supplies the reason.
    http.set_payload_max_length(options.MaxBodyBytes);
    // nosniff holds browsers to the declared content type, and no-store keeps replies out of
    // caches, the static files included.
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
    http.Post("/api/v1/analyses", [this](const auto& req, auto& res) { postAnalysis(req, res); });
    http.Get("/api/v1/projects", [this](const auto& req, auto& res) { getProjects(req, res); });
    // The group is greedy, so only the last "/analyses" is taken as the suffix:
    // "/api/v1/projects/a/analyses/analyses" asks for project "a/analyses".
    http.Get(R"(/api/v1/projects/([\s\S]+)/analyses)",
             [this](const auto& req, auto& res) { getAnalyses(req, res); });
    // Any number of digits is let in, so that getAnalysis can answer an overlong id with its own
    // "no such analysis".
    http.Get(R"(/api/v1/analyses/(\d+))", [this](const auto& req, auto& res) { getAnalysis(req, res); });
    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
      // The count itself is not used; the query shows that the database answers, which a fixed
      // reply would not.
      auto count = store.CountAnalyses();
      if (!count) return sendError(res, 503, "the database does not answer");
      res.set_content("ok\n", "text/plain");
    });
    // Unrouted requests would bypass the logger; they end here instead.
    auto notFound = [](const httplib::Request&, httplib::Response& res) { sendError(res, 404, "not found"); };
    http.Get(".*", notFound);
    http.Post(".*", notFound);
    http.Put(".*", notFound);
    http.Patch(".*", notFound);
    http.Delete(".*", notFound);
    http.Options(".*", notFound);
    // Statuses httplib decides itself (404, 413, 400 for a broken request)
    // get a JSON reason like the others.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // httplib calls this for each status from 400 up, including those a handler set, so a reply
      // that already has a body must be kept.
      if (!res.body.empty()) return;
      std::string_view reason = res.status == 413   ? "the request body is larger than this server accepts"
                                : res.status == 404 ? "not found"
                                                    : "bad request";
      sendError(res, res.status, reason);
    });
    http.set_exception_handler(
        [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
          std::string what = "unknown";
          try {
            // Rethrowing is how the exception's message is reached. It goes to the log only; the
            // client gets a fixed text, and an exception of another type is logged as "unknown".
            if (ep) std::rethrow_exception(ep);
          } catch (const std::exception& e) {
            what = e.what();
          } catch (...) {
          }
          log("handler failed: " + what);
          sendError(res, 500, "internal error");
        });
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
      requestStart() = std::chrono::steady_clock::now();
      // Unhandled lets the request go on to its route; this handler is here only to note the start
      // time.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                        requestStart());
      // req.path leaves out the query string, so search terms typed into the dashboard are not
      // logged. The time is taken in microseconds to allow a decimal: 1234 is shown as 1.2ms.
      log(fmt::format("{} {} {} {} {} {}B {:.1f}ms", isoTime(NowMillis()), logSafe(req.remote_addr),
                      logSafe(req.method), logSafe(req.path), res.status, res.body.size(),
                      static_cast<double>(took.count()) / 1000.0));
    });
  }

  // The pre-routing handler and the logger run on the request's thread.
  static std::chrono::steady_clock::time_point& requestStart() {
    // One value per thread, so requests on other threads do not overwrite it and no lock is
    // needed.
    thread_local std::chrono::steady_clock::time_point start;
    return start;
  }
};

Service::Service(Store& store, ServiceOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {
  // Done here so that a service is never bound without its routes. The handlers hold a pointer to
  // the Impl, which stays put on the heap.
  impl_->routes();
}

// Stop does not wait for Serve to return, and Serve still writes to impl_ after listening ends, so
// a thread running Serve must be joined before the service is destroyed.
Service::~Service() { Stop(); }

Result<int> Service::Bind(const std::string& host, int port) {
  // Port 0 lets the system choose, and the port it chose is returned so that the caller can
  // announce it.
  if (port == 0) {
    int bound = impl_->http.bind_to_any_port(host);
    if (bound <= 0) return Fail("cannot listen on " + host);
    return bound;
  }
  if (!impl_->http.bind_to_port(host, port))
    return Fail("cannot listen on " + host + ":" + std::to_string(port));
  return port;
}

// Needs a successful Bind first and blocks until the server stops. serving is set before stopped
// is read, while Stop sets stopped before it reads serving; whichever comes first, at least one
// side sees the other, so a Stop during start-up is not lost.
Status Service::Serve() {
  impl_->serving = true;
  if (!impl_->stopped) impl_->http.listen_after_bind();
  impl_->serving = false;
  return {};
}

void Service::Stop() {
  // Must come before the loop. If Serve has not begun, the loop ends at once and Serve later finds
  // this flag and does not listen; if Serve has read the flag already, serving is true and the
  // loop waits for the server to run. The loop also ends when listening fails, since Serve then
  // clears serving.
  impl_->stopped = true;
  // A Stop that comes while Serve is starting waits until the server runs,
  // since httplib's stop() does nothing before that.
  while (impl_->serving && !impl_->http.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->http.stop();
}

}  // namespace corvantis::server
