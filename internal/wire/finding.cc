#include "internal/wire/finding.h"

namespace corvantis::wire {

void WriteViolation(base::JSONWriter& w, const model::Violation& v) {
  w.BeginObject();
  w.Key("file");
  w.String(v.File);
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
    for (const auto& [key, value] : v.Details) {  // ascending byte order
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
  w.Key("file");
  w.String(s.File);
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
