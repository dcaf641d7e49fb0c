#include "internal/ai/provider.h"

#include <algorithm>

#include "internal/base/http.h"
#include "internal/base/strings.h"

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

constexpr std::string_view kMask = "*****";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at text[at], or -1.
long hex4(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    int d = hexDigit(text[i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

void appendUTF8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the escape at text[at], with the bytes it stands for in
// bytes; 0 when none starts there. JSON escapes (\uXXXX as UTF-8, a
// surrogate pair joined) and percent escapes are read alike, and "+" as the
// space of form encoding, since a provider may echo the key in any of them.
size_t unescape(std::string_view text, size_t at, std::string& bytes) {
  bytes.clear();
  const char c = text[at];
  if (c == '+') {
    bytes = " ";
    return 1;
  }
  if (c == '%' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
    bytes += static_cast<char>(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2]));
    return 3;
  }
  if (c != '\\' || at + 1 >= text.size()) return 0;
  static constexpr std::string_view kNamed = "\"\"\\\\//b\bf\fn\nr\rt\t";
  for (size_t i = 0; i < kNamed.size(); i += 2) {
    if (text[at + 1] == kNamed[i]) {
      bytes += kNamed[i + 1];
      return 2;
    }
  }
  if (text[at + 1] != 'u') return 0;
  long cp = hex4(text, at + 2);
  if (cp < 0) return 0;
  if (cp >= 0xD800 && cp < 0xDC00 && text.substr(at + 6).starts_with("\\u")) {
    long low = hex4(text, at + 8);
    if (low >= 0xDC00 && low < 0xE000) {
      appendUTF8(bytes, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
      return 12;
    }
  }
  appendUTF8(bytes, static_cast<unsigned long>(cp));
  return 6;
}

// Finds runs of text that spell needle, each byte written as itself or inside
// an escape. A run may read more than one way (a doubled backslash is one
// escaped backslash or two plain ones), so every reading is followed:
// reached[j] holds where the text stands once j bytes of needle are spelled.
// The buffers are kept from one start to the next, since nearly every start
// fails at once.
class Speller {
 public:
  explicit Speller(std::string_view needle) : needle_(needle), reached_(needle.size() + 1) {}

  /// The end of the longest run from at, or npos.
  size_t endOfRun(std::string_view text, size_t at) {
    size_t furthest = 0;
    reached_[0].assign(1, at);
    for (size_t j = 0; j <= furthest && j < needle_.size(); ++j) {
      for (size_t pos : reached_[j]) {
        if (pos >= text.size()) continue;
        auto reach = [&](size_t spelled, size_t end) {
          auto& ends = reached_[j + spelled];
          if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
          furthest = std::max(furthest, j + spelled);
        };
        if (text[pos] == needle_[j]) reach(1, pos + 1);
        if (size_t n = unescape(text, pos, bytes_); n > 0 && needle_.substr(j).starts_with(bytes_)) {
          reach(bytes_.size(), pos + n);
        }
      }
    }
    size_t end = std::string_view::npos;
    if (furthest == needle_.size()) end = *std::max_element(reached_.back().begin(), reached_.back().end());
    for (size_t j = 0; j <= furthest; ++j) reached_[j].clear();
    return end;
  }

 private:
  std::string_view needle_;
  std::vector<std::vector<size_t>> reached_;
  std::string bytes_;
};

void maskSpelled(std::string& text, std::string_view needle) {
  Speller speller(needle);
  std::string out;
  size_t copied = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = speller.endOfRun(text, at);
    if (end == std::string_view::npos) {
      ++at;
      continue;
    }
    out.append(text, copied, at - copied);
    out += kMask;
    copied = at = end;
  }
  if (copied == 0) return;
  out.append(text, copied);
  text = std::move(out);
}

// The key as base64 shows it, standard and URL-safe. Inside a longer
// encoding ("user:key" in a Basic credential) only the characters made of
// key bits alone are certain, and which ones depends on the key's offset
// modulo 3; so each offset gives the encoding as it ends with the key, and
// its certain core for when more follows. Padding carries no key bits, so
// the unpadded forms cover the padded ones.
std::vector<std::string> base64Forms(std::string_view key) {
  std::vector<std::string> forms;
  for (size_t offset = 0; offset < 3; ++offset) {
    std::string data(offset, '\0');
    data += key;
    std::string encoded;
    base::AppendBase64(encoded, data, false);
    const size_t first = (8 * offset + 5) / 6;  // the first character without offset bits
    const size_t certain = 8 * data.size() / 6;
    for (std::string form : {encoded.substr(first), encoded.substr(first, certain - first)}) {
      forms.push_back(form);
      std::replace(form.begin(), form.end(), '+', '-');
      std::replace(form.begin(), form.end(), '/', '_');
      forms.push_back(std::move(form));
    }
  }
  // Longer forms first, so a core never cuts into a whole encoding.
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

void mask(std::string& text, const std::string& key) {
  if (key.size() < 4) return;  // too short to tell from ordinary text
  maskSpelled(text, key);
  for (const std::string& form : base64Forms(key)) maskSpelled(text, form);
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

Result<std::string> shownOutcome(Result<std::string> outcome, const std::string& key) {
  outcome = withoutKey(std::move(outcome), key);
  if (!outcome) outcome.error().message = base::ShownReply(outcome.error().message);
  return outcome;
}

}  // namespace corvantis::ai
