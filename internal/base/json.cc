/*
 * Turns values into JSON text by two routes. EncodeJSON recurses over a finished tree through
 * Encoder and returns a string; JSONWriter appends to an OutBuffer as the calls come and keeps a
 * stack of open containers in place of the recursion. Strings on both routes go through
 * AppendJSONString and reals through AppendJSONNumber, so a change to escaping or number form
 * reaches both. Commas, line breaks and colons are written by each route for itself, so a change
 * of layout has to be made twice.
 */
#include "internal/base/json.h"

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"

namespace corvantis::base {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes a JSON string carries as they are: printable ASCII other than the
// quote, the backslash and the three characters HTML would read as markup.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  // Runs up to 0x7F, so DEL is copied as it is. Control characters and bytes from 0x80 up stay
  // false.
  for (int c = 0x20; c < 0x80; ++c) plain[c] = true;
  for (char c : {'"', '\\', '<', '>', '&'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// The escape for a byte that kPlain does not pass and that starts no
// well-formed UTF-8 sequence.
void appendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
  }
  if (c >= 0x80) {
    out += kReplacementChar;
    return;
  }
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// Recursive writer for a tree. After a failure out holds half a document, which EncodeJSON drops.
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
      // Kept apart from the signed case: a value above INT64_MAX would come out negative through
      // int64_t.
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
        // Returns early because the line break before the closing bracket would otherwise split
        // "[]" over two lines.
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

// Formats into a local buffer first, so out is touched only once the text is complete.
Status AppendJSONNumber(std::string& out, double value) {
  if (std::isnan(value)) return Fail("json: unsupported value: NaN");
  if (std::isinf(value))
    return Fail(value > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
  char buf[64];
  double mag = std::fabs(value);
  // Zero is below 1e-6 too, but must stay in fixed form to give "0". Fixed form is thus kept to
  // zero and magnitudes from 1e-6 up to but not including 1e21, which bounds its length well
  // within buf: 1e20 is 21 digits, 1e21 becomes "1e+21".
  bool scientific = mag != 0 && (mag < 1e-6 || mag >= 1e21);
  // Without a precision, to_chars gives the shortest text that reads back as the same double,
  // whatever the locale.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value,
                                 scientific ? std::chars_format::scientific : std::chars_format::fixed);
  if (ec != std::errc()) return Fail("json: unsupported value");
  size_t n = static_cast<size_t>(end - buf);
  // A two-digit negative exponent reads better without its leading zero: 1e-07 -> 1e-7.
  if (scientific && n >= 4 && buf[n - 4] == 'e' && buf[n - 3] == '-' && buf[n - 2] == '0') {
    buf[n - 2] = buf[n - 1];
    --n;
  }
  out.append(buf, n);
  return {};
}

Result<std::string> FormatJSONNumber(double value) {
  std::string text;
  if (auto s = AppendJSONNumber(text, value); !s) return std::unexpected(s.error());
  return text;
}

// Bytes that need no change are not copied one by one: p runs ahead while run marks where the
// uncopied text starts, and the stretch between them is appended when an escape or the end is
// reached.
void AppendJSONString(std::string& out, std::string_view text) {
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;  // the first byte not yet appended
  while (p < end) {
#ifdef __SSE2__
    // Sixteen plain bytes at a time: most of a report's text needs no escape.
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // A signed compare puts the bytes from 0x80 up below 0x20 as well.
      __m128i special = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
      for (char c : {'"', '\\', '<', '>', '&'})
        special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
      // If any of the sixteen is special, one byte is handled below and the block is tried again
      // from the next position, so nothing is skipped.
      if (_mm_movemask_epi8(special) == 0) {
        p += 16;
        continue;
      }
    }
#endif
    auto c = static_cast<unsigned char>(*p);
    if (kPlain[c]) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      int len = DecodeRune(p, end).Len;
      // A positive length keeps the whole sequence in the run. Otherwise this one byte becomes
      // U+FFFD and the scan resumes at the next, so "\xC0\xAF" gives two replacements.
      if (len > 0) {
        p += len;
        continue;
      }
    }
    // The pending run has to go out before the escape to keep the order; run then restarts after
    // the escaped byte.
    out.append(run, static_cast<size_t>(p - run));
    appendEscaped(out, c);
    run = ++p;
  }
  out.append(run, static_cast<size_t>(p - run));
  out += '"';
}

void JSONWriter::newline(size_t depth) {
  if (indent_ == 0) return;
  std::string& text = out_.Text();
  text += '\n';
  text.append(depth * static_cast<size_t>(indent_), ' ');
}

// Comes first in every key, value and opening bracket. It writes the comma and line break that
// separate an entry from the one before.
void JSONWriter::beforeValue() {
  // Key has already written the separator for this member, so its value follows on the same line.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  out_.Spill();
  // A top-level value has no container, hence no comma or indent.
  if (empty_.empty()) return;
  if (!empty_.back()) out_.Text() += ',';
  empty_.back() = false;
  newline(empty_.size());
}

// The separator belongs to the enclosing container, so beforeValue must run before the new one is
// pushed.
void JSONWriter::open(char bracket) {
  beforeValue();
  out_.Text() += bracket;
  empty_.push_back(true);
}

// Needs a container still open. The pop comes before the line break so that the bracket lines up
// with the level outside.
void JSONWriter::close(char bracket) {
  bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newline(empty_.size());
  out_.Text() += bracket;
}

void JSONWriter::Key(std::string_view name) {
  beforeValue();
  AppendJSONString(out_.Text(), name);
  out_.Text() += indent_ == 0 ? ":" : ": ";
  afterKey_ = true;
}

void JSONWriter::String(std::string_view text) {
  beforeValue();
  AppendJSONString(out_.Text(), text);
}

void JSONWriter::Int(int64_t n) {
  beforeValue();
  AppendInt(out_.Text(), n);
}

void JSONWriter::Number(double value) {
  beforeValue();
  // A failure is recorded in out_ and later calls carry on; the caller learns of it from the
  // buffer's Finish.
  if (auto s = AppendJSONNumber(out_.Text(), value); !s) out_.Fail(s.error());
}

void JSONWriter::Bool(bool b) {
  beforeValue();
  out_.Text() += b ? "true" : "false";
}

void JSONWriter::Null() {
  beforeValue();
  out_.Text() += "null";
}

Result<std::string> EncodeJSON(const nlohmann::ordered_json& value, int indent) {
  Encoder enc{indent, {}};
  if (auto s = enc.value(value, 0); !s) return std::unexpected(s.error());
  // enc.out is a member, which a plain return would copy; the move avoids copying the whole
  // document.
  return std::move(enc.out);
}

}  // namespace corvantis::base
