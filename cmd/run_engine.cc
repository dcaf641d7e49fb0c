#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <ostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"

namespace corvantis::cmd {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte starts none.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return 0;
  }
  return n;
}

}  // namespace

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\a': out += "\\a"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\v': out += "\\v"; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
      ++i;
      continue;
    }
    size_t n = utf8Length(s, i);
    if (n == 0) {
      out += fmt::format("\\x{:02x}", c);
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      // C1 control characters.
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(s[i + 1]));
      i += 2;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
  return out;
}

void applyFilters(config::Config& config, const Options& o) {
  if (o.filter.starts_with("pkg:")) config.Filters.IncludePackages.push_back(o.filter.substr(4));
  if (!o.include.empty()) config.Filters.IncludePatterns.push_back(o.include);
  if (!o.exclude.empty()) config.Filters.ExcludePatterns.push_back(o.exclude);
}

namespace {

Result<engine::Result> pickAndRun(const Options& o, const config::Config& config,
                                  const std::vector<std::string>& args) {
  engine::Engine eng = engine::New(config);
  if (!o.dir.empty()) return eng.AnalyzeDir(o.dir);
  if (!o.files.empty()) return eng.AnalyzeFiles(o.files);
  if (args.empty()) return Fail("specify a path, --dir, or --files");
  const std::string& path = args.front();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    return Fail(fmt::format("cannot access {}: stat {}: {}", quote(path), path, base::SystemMessage(err)));
  }
  if (S_ISDIR(st.st_mode)) return eng.AnalyzeDir(path);
  return eng.AnalyzeFiles(args);
}

}  // namespace

Result<engine::Result> runEngine(const Options& opts, const config::Config& config,
                                 const std::vector<std::string>& args, std::ostream& err) {
  auto result = pickAndRun(opts, config, args);
  if (result && !result->AIWarning.empty()) {
    err << fmt::format("AI validation warning: {}\n", result->AIWarning);
  }
  return result;
}

}  // namespace corvantis::cmd
