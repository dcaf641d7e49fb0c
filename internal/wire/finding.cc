#include "internal/wire/finding.h"

#include <iterator>

#include <fmt/format.h>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"

namespace corvantis::wire {
namespace {

// A path is bytes, and JSON text is UTF-8. A path that is valid UTF-8 is
// written as it is, which JSON's escapes keep exactly; any other is written
// readable, each byte of no sequence as "\xff", and its bytes in base64 go
// beside it under key + "_base64", so that nothing is lost or replaced.
void writePath(base::JSONWriter& w, std::string_view key, std::string_view path) {
  w.Key(key);
  if (base::IsValidUTF8(path)) {
    w.String(path);
    return;
  }
  std::string shown;
  for (size_t i = 0; i < path.size();) {
    if (const size_t n = base::RuneLength(path, i); n > 0) {
      shown.append(path, i, n);
      i += n;
    } else {
      fmt::format_to(std::back_inserter(shown), "\\x{:02x}", static_cast<unsigned char>(path[i++]));
    }
  }
  w.String(shown);
  std::string bytes;
  base::AppendBase64(bytes, path);
  w.Key(fmt::format("{}_base64", key));
  w.String(bytes);
}

// The details that name a file, of the duplicate finding.
bool isPathDetail(std::string_view key) { return key == "source_file" || key == "duplicate_file"; }

}  // namespace

void WriteViolation(base::JSONWriter& w, const model::Violation& v) {
  w.BeginObject();
  writePath(w, "file", v.File);
  w.Key("line");
  w.Int(v.Line);
  w.Key("class");
  w.String(v.Class);
  if (!v.Method.empty()) {
    w.Key("method");
    w.String(v.Method);
  }
  w.Key("type");
  w.String(ToString(v.Type));
  w.Key("message");
  w.String(v.Message);
  w.Key("severity");
  w.String(ToString(v.Severity));
  w.Key("metric");
  w.Number(v.Metric);
  if (!v.Details.empty()) {
    w.Key("details");
    w.BeginObject();
    for (const auto& [key, value] : v.Details) {  // ascending byte order, "_base64" sorting after its key
      if (isPathDetail(key)) {
        writePath(w, key, value);
        continue;
      }
      w.Key(key);
      w.String(value);
    }
    w.EndObject();
  }
  w.EndObject();
}

void WriteClassStats(base::JSONWriter& w, const model::ClassStats& s) {
  w.BeginObject();
  w.Key("name");
  w.String(s.Name);
  writePath(w, "file", s.File);
  w.Key("package");
  w.String(s.Package);
  w.Key("methods");
  w.Int(s.Methods);
  w.Key("fields");
  w.Int(s.Fields);
  w.Key("cbo");
  w.Int(s.CBO);
  w.Key("lcom");
  w.Number(s.LCOM);
  w.Key("lines");
  w.Int(s.Lines);
  w.Key("violations");
  w.Int(s.Violations);
  w.EndObject();
}

}  // namespace corvantis::wire
