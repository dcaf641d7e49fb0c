// JSON text for files and request bodies. nlohmann-json holds the values and
// keeps the key order; this layer writes the text because the output must
// carry reals in shortest round-trip form without a fraction when integral,
// escape "<", ">" and "&", and survive invalid UTF-8 instead of throwing.
// Documents too large for a tree (report.json of a whole JDK) skip it:
// JSONWriter writes the same text as the values come.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "internal/base/error.h"
#include "internal/base/out_buffer.h"

namespace corvantis::base {

/// The JSON text of value: indent 0 gives the compact form, otherwise one
/// member per line indented by that many spaces per level, with no trailing
/// newline. A number that is not finite fails and nothing is returned.
Result<std::string> EncodeJSON(const nlohmann::ordered_json& value, int indent = 0);

/// A real in shortest round-trip form: 12 for 12.0, 0.6, 1e-7, 1e+21.
Result<std::string> FormatJSONNumber(double value);

/// FormatJSONNumber's text appended to out; out is unchanged on failure.
Status AppendJSONNumber(std::string& out, double value);

/// text as a quoted JSON string: control characters, quotes, backslashes and
/// "<", ">", "&" escaped, each invalid UTF-8 byte written as U+FFFD.
void AppendJSONString(std::string& out, std::string_view text);

/// Writes JSON text into out as the calls come, in EncodeJSON's layout, for
/// documents too large to build as a tree first. A number that is not finite
/// fails out with FormatJSONNumber's error.
class JSONWriter {
 public:
  explicit JSONWriter(OutBuffer& out, int indent = 0) : out_(out), indent_(indent) {}

  void BeginObject() { open('{'); }
  void EndObject() { close('}'); }
  void BeginArray() { open('['); }
  void EndArray() { close(']'); }
  /// The name of the object member whose value comes next.
  void Key(std::string_view name);

  void String(std::string_view text);
  void Int(int64_t n);
  void Number(double value);
  void Bool(bool b);
  void Null();

 private:
  void beforeValue();
  void newline(size_t depth);
  void open(char bracket);
  void close(char bracket);

  OutBuffer& out_;
  int indent_;
  std::vector<bool> empty_;  // per open container: nothing written into it yet
  bool afterKey_ = false;
};

}  // namespace corvantis::base
