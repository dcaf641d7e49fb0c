#include "internal/base/json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/base/utf8.h"

namespace corvantis::base {
namespace {

constexpr char kHex[] = "0123456789abcdef";

struct Encoder {
  int indent;
  std::string out;

  void newline(int depth) {
    if (indent == 0) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * static_cast<size_t>(indent), ' ');
  }

  Status value(const nlohmann::ordered_json& v, int depth) {
    using Kind = nlohmann::ordered_json::value_t;
    switch (v.type()) {
      case Kind::null:
        out += "null";
        return {};
      case Kind::boolean:
        out += v.get<bool>() ? "true" : "false";
        return {};
      case Kind::number_integer:
        out += std::to_string(v.get<int64_t>());
        return {};
      case Kind::number_unsigned:
        out += std::to_string(v.get<uint64_t>());
        return {};
      case Kind::number_float: {
        auto text = FormatJSONNumber(v.get<double>());
        if (!text) return std::unexpected(text.error());
        out += *text;
        return {};
      }
      case Kind::string:
        AppendJSONString(out, v.get_ref<const std::string&>());
        return {};
      case Kind::array: {
        if (v.empty()) {
          out += "[]";
          return {};
        }
        out += '[';
        bool first = true;
        for (const auto& item : v) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          if (auto s = value(item, depth + 1); !s) return s;
        }
        newline(depth);
        out += ']';
        return {};
      }
      case Kind::object: {
        if (v.empty()) {
          out += "{}";
          return {};
        }
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          AppendJSONString(out, key);
          out += indent == 0 ? ":" : ": ";
          if (auto s = value(item, depth + 1); !s) return s;
        }
        newline(depth);
        out += '}';
        return {};
      }
      default:
        return Fail("json: unsupported type: " + std::string(v.type_name()));
    }
  }
};

}  // namespace

Result<std::string> FormatJSONNumber(double value) {
  if (std::isnan(value)) return Fail("json: unsupported value: NaN");
  if (std::isinf(value))
    return Fail(value > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
  char buf[64];
  double mag = std::fabs(value);
  bool scientific = mag != 0 && (mag < 1e-6 || mag >= 1e21);
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value,
                                 scientific ? std::chars_format::scientific : std::chars_format::fixed);
  if (ec != std::errc()) return Fail("json: unsupported value");
  std::string text(buf, end);
  // A two-digit negative exponent reads better without its leading zero: 1e-07 -> 1e-7.
  size_t n = text.size();
  if (scientific && n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
    text.erase(n - 2, 1);
  }
  return text;
}

void AppendJSONString(std::string& out, std::string_view text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t len = RuneLength(text, i);
      if (len == 0) {
        out += kReplacementChar;
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == '<' || c == '>' || c == '&') {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

Result<std::string> EncodeJSON(const nlohmann::ordered_json& value, int indent) {
  Encoder enc{indent, {}};
  if (auto s = enc.value(value, 0); !s) return std::unexpected(s.error());
  return std::move(enc.out);
}

}  // namespace corvantis::base
