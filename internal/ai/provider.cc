#include "internal/ai/provider.h"

#include <algorithm>

#include "internal/base/http.h"

namespace corvantis::ai {

using nlohmann::json;

std::string endpoint(const ProviderSettings& settings, std::string_view defaultHost, std::string_view path) {
  std::string url = settings.baseURL.empty() ? std::string(defaultHost) : settings.baseURL;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += path;
  return url;
}

Result<json> postJSON(const ProviderSettings& settings, const std::string& url,
                      std::vector<std::pair<std::string, std::string>> headers,
                      const nlohmann::ordered_json& body) {
  base::HttpRequest request;
  request.url = url;
  request.headers.emplace_back("Content-Type", "application/json");
  for (auto& header : headers) request.headers.push_back(std::move(header));
  // Source excerpts may hold invalid UTF-8; it goes out as U+FFFD.
  request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  request.timeoutMillis = static_cast<long>(settings.timeout.count());
  request.connectTimeoutMillis = static_cast<long>(std::min(kConnectTimeout, settings.timeout).count());
  request.maxResponseBytes = kMaxReplyBytes;

  auto response = base::Post(request);
  if (!response) return std::unexpected(response.error());
  try {
    json reply = json::parse(response->body);
    if (reply.is_null()) return json::object();
    if (!reply.is_object()) return Fail("cannot decode response: not a JSON object");
    return reply;
  } catch (const json::parse_error& e) {
    return Fail("cannot decode response: invalid JSON at byte " + std::to_string(e.byte));
  } catch (const json::exception&) {
    return Fail("cannot decode response: invalid JSON");
  }
}

Result<const json*> field(const json& object, std::string_view key, json::value_t type) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  bool ok = type == json::value_t::string   ? it->is_string()
            : type == json::value_t::array  ? it->is_array()
            : type == json::value_t::object ? it->is_object()
                                            : it->type() == type;
  if (!ok) return Fail("cannot decode response: \"" + std::string(key) + "\" has the wrong type");
  return &*it;
}

Result<std::string> stringField(const json& object, std::string_view key) {
  auto value = field(object, key, json::value_t::string);
  if (!value) return std::unexpected(value.error());
  return *value ? (*value)->get<std::string>() : std::string();
}

Result<std::optional<std::string>> errorMessage(const json& reply) {
  auto error = field(reply, "error", json::value_t::object);
  if (!error) return std::unexpected(error.error());
  if (!*error) return std::optional<std::string>();
  auto message = stringField(**error, "message");
  if (!message) return std::unexpected(message.error());
  return std::optional<std::string>(std::move(*message));
}

namespace {

void mask(std::string& text, const std::string& key) {
  if (key.size() < 4) return;  // too short to tell from ordinary text
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 5)) {
    text.replace(at, key.size(), "*****");
  }
}

}  // namespace

Result<std::string> withoutKey(Result<std::string> outcome, const std::string& key) {
  if (outcome) {
    mask(*outcome, key);
  } else {
    mask(outcome.error().message, key);
  }
  return outcome;
}

}  // namespace corvantis::ai
