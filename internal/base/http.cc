// libcurl behind one call. Errors are built from curl's own text and checked
// so that neither the URL's query (which may carry a key) nor a header value
// (which may carry a token) can leak into a message.
#include "internal/base/http.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

namespace corvantis::base {
namespace {

// curl_global_init has to finish before a handle is made. call_once gives that even when several
// threads make their first Post together: the late ones wait for the first.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What writeBody gets as its user pointer. body never grows past limit, which keeps the
// subtraction in writeBody from wrapping.
struct Sink {
  std::string* body;
  size_t limit;
  bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // Compares with the room left instead of adding up sizes, so a huge n cannot overflow. With a
  // limit of 5000 and 4000 bytes held, a piece of 1000 fits and one of 1001 does not.
  if (n > sink->limit - sink->body->size()) {
    sink->tooLarge = true;
    // Returning a count other than n makes curl abort with a general write error; tooLarge is how
    // Post knows the real cause.
    return 0;
  }
  sink->body->append(data, n);
  return n;
}

// "16 MiB" for whole mebibytes, else the bytes.
std::string sizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// The explicit length 3 keeps the NUL in the set. A NUL matters because Post hands the header line
// to curl as a C string, which would end there.
bool hasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Whether text reveals the query of url or any header value of some length.
bool leaks(std::string_view text, const HttpRequest& request) {
  if (text.empty()) return false;
  std::string_view url = request.url;
  if (text.find(url) != std::string_view::npos) return true;
  if (auto q = url.find('?'); q != std::string_view::npos) {
    std::string_view query = url.substr(q + 1);
    if (!query.empty() && text.find(query) != std::string_view::npos) return true;
  }
  for (const auto& [name, value] : request.headers) {
    if (value.size() >= 6 && text.find(value) != std::string_view::npos) return true;
  }
  return false;
}

// Owns the handle and the header list, so that every return from Post frees both. curl does not
// copy the list, so it has to live until the transfer is over.
struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

}  // namespace

Result<HttpResponse> Post(const HttpRequest& request) {
  globalInit();
  Easy easy;
  if (!easy.handle) return Fail("cannot create a request");

  for (const auto& [name, value] : request.headers) {
    // A line break would start a header of its own, and a colon in the name would move the point
    // where the value begins. The error gives the name at most, never the value, and not even the
    // name when that holds the break.
    if (hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) {
      return Fail("invalid header " + (hasLineBreak(name) ? std::string("name") : name));
    }
    std::string line = name + ": " + value;
    // A failed append returns null and leaves the old list as it was. Going through next keeps
    // that list in easy, where it still gets freed.
    curl_slist* next = curl_slist_append(easy.headers, line.c_str());
    if (!next) return Fail("out of memory");
    easy.headers = next;
  }
  // No "Expect: 100-continue" round trip for large bodies.
  if (curl_slist* next = curl_slist_append(easy.headers, "Expect:")) easy.headers = next;

  HttpResponse response;
  Sink sink{&response.body, request.maxResponseBytes};
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* h = easy.handle;
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // curl keeps this pointer without copying, so request.body must stay unchanged until the
  // transfer ends. The size is set separately because the body may hold NUL bytes.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "corvantis");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  // A declared length over the bound fails before any of the body is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  if (request.connectTimeoutMillis > 0) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMillis);
  }
  if (request.timeoutMillis > 0) {
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMillis);
  } else if (request.timeoutSeconds > 0) {
    curl_easy_setopt(h, CURLOPT_TIMEOUT, request.timeoutSeconds);
  }

  CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    // The bound trips in two ways: a declared length ends in CURLE_FILESIZE_EXCEEDED, a body that
    // outgrows it in a write error with tooLarge set.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      return Fail("response body larger than " + sizeText(request.maxResponseBytes));
    }
    std::string text = errbuf;
    // curl_easy_strerror depends on the code alone, so its text cannot hold any part of the
    // request.
    if (text.empty() || leaks(text, request)) text = curl_easy_strerror(code);
    return Fail(text);
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // unsigned char keeps c >> 4 within 0 to 15 for bytes from 0x80 up: 0xC3 gives "%C3", where a
  // negative char would index outside kHex.
  for (unsigned char c : text) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace corvantis::base
