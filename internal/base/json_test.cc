/*
 * Pins down the exact text of numbers, strings and layout, byte for byte, since files and request
 * bodies are built from it. The number and string tests call the leaf functions through two small
 * helpers, and the layout test spells out a whole document in both forms. JSONWriter is then held
 * against EncodeJSON: walk replays a tree as writer calls, and the two texts must be equal. A
 * change to one route's layout therefore shows up as a mismatch here.
 */
#include "internal/base/json.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace corvantis::base {
namespace {

using nlohmann::ordered_json;

// Turns a failure into "<error>", which matches no expected number, so a case fails with a
// readable message instead of throwing.
std::string number(double v) { return FormatJSONNumber(v).value_or("<error>"); }

std::string str(std::string_view s) {
  std::string out;
  AppendJSONString(out, s);
  return out;
}

// The cases sit on both sides of each switch of form: 1e20 is written out and 1e21 is not,
// 0.000001 is fixed and 1e-7 scientific. 0.1 + 0.2 needs all 17 digits to read back as the same
// double.
TEST(JSONNumber, ShortestRoundTripWithoutFractionWhenIntegral) {
  struct Case {
    double in;
    const char* want;
  } cases[] = {
      {1.0, "1"},
      {12.0, "12"},
      {0.0, "0"},
      {-3.0, "-3"},
      {0.6, "0.6"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1234567.5, "1234567.5"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-10, "1.5e-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.in), c.want) << c.in;
}

TEST(JSONNumber, NonFiniteFails) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    auto r = FormatJSONNumber(v);
    ASSERT_FALSE(r.has_value()) << v;
    EXPECT_NE(r.error().message.find("unsupported value"), std::string::npos);
  }
  // The bad number is the second member, so the error has to come up through the object and
  // discard the text already written for "ok".
  ordered_json doc = {{"ok", 1}, {"metric", std::nan("")}};
  EXPECT_FALSE(EncodeJSON(doc, 2).has_value());
}

TEST(JSONString, Escapes) {
  // in is a std::string because one input holds a NUL; that one is given its length of 9, as a
  // plain literal would stop at "nul".
  struct Case {
    std::string in;
    const char* want;
  } cases[] = {
      {"plain", R"("plain")"},
      {"List<String>", R"("List\u003cString\u003e")"},
      {"a && b", R"("a \u0026\u0026 b")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"line\nnext\ttab\rret", R"("line\nnext\ttab\rret")"},
      {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
      {"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x93\x8A", "\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x93\x8A\""},
      // Each byte that starts no well-formed sequence becomes one U+FFFD.
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                                  // overlong "/"
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
      // Escapes and sequences at either end of the runs copied whole.
      {"<a>", R"("\u003ca\u003e")"},
      {"\x7F~", "\"\x7F~\""},
      {"\xC3\xA9\xFF\xC3\xA9", "\"\xC3\xA9\xEF\xBF\xBD\xC3\xA9\""},
      {"ab\xE2\x86", "\"ab\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short at the end
  };
  for (const auto& c : cases) EXPECT_EQ(str(c.in), c.want) << c.in;
}

TEST(JSONString, EscapesInsideLongPlainRuns) {
  // Long strings are scanned many bytes at a time: a byte needing care must be
  // seen wherever it falls in such a block, and at its edges.
  for (std::string special : {"\"", "\\", "<", ">", "&", "\n", "\x01", "\x7F", "\xFF", "\xC3\xA9"}) {
    // On its own the special text is shorter than sixteen bytes, so it goes through the
    // byte-by-byte path. Its result, less the two quotes, is what the block path must also
    // produce.
    const std::string alone = str(special);
    const std::string escaped = alone.substr(1, alone.size() - 2);
    // With a one-byte special the text is 40 bytes: two blocks of sixteen and a tail of eight.
    // Moving it through all 40 places puts it first, last and in the middle of a block, and in the
    // tail. At 20, for instance, the first block is skipped whole and the second is stopped by its
    // fifth byte.
    for (size_t at = 0; at < 40; ++at) {
      const std::string text = std::string(at, 'a') + special + std::string(39 - at, 'b');
      EXPECT_EQ(str(text), "\"" + std::string(at, 'a') + escaped + std::string(39 - at, 'b') + "\"")
          << at << " " << escaped;
    }
  }
}

TEST(JSONEncode, IndentedAndCompactLayout) {
  ordered_json doc;
  doc["z"] = nullptr;
  doc["a"] = ordered_json::array({1, 2.5, true});
  doc["empty_object"] = ordered_json::object();
  doc["empty_array"] = ordered_json::array();
  doc["nested"] = {{"k", "v"}};
  // Empty containers stay on one line even when indented, and the text ends without a line break.
  EXPECT_EQ(EncodeJSON(doc, 2).value(),
            "{\n"
            "  \"z\": null,\n"
            "  \"a\": [\n"
            "    1,\n"
            "    2.5,\n"
            "    true\n"
            "  ],\n"
            "  \"empty_object\": {},\n"
            "  \"empty_array\": [],\n"
            "  \"nested\": {\n"
            "    \"k\": \"v\"\n"
            "  }\n"
            "}");
  EXPECT_EQ(EncodeJSON(doc).value(),
            R"({"z":null,"a":[1,2.5,true],"empty_object":{},"empty_array":[],"nested":{"k":"v"}})");
}

// Feeds a tree to a JSONWriter call by call, as a streaming writer would.
void walk(JSONWriter& w, const ordered_json& v) {
  switch (v.type()) {
    case ordered_json::value_t::object:
      w.BeginObject();
      for (const auto& [key, item] : v.items()) {
        // Key comes right before the item's own call, even when the item is a container: its
        // opening bracket is then the member's value.
        w.Key(key);
        walk(w, item);
      }
      w.EndObject();
      return;
    case ordered_json::value_t::array:
      w.BeginArray();
      for (const auto& item : v) walk(w, item);
      w.EndArray();
      return;
    case ordered_json::value_t::string:
      w.String(v.get_ref<const std::string&>());
      return;
    case ordered_json::value_t::boolean:
      w.Bool(v.get<bool>());
      return;
    case ordered_json::value_t::number_float:
      w.Number(v.get<double>());
      return;
    case ordered_json::value_t::null:
      w.Null();
      return;
    // Both integer kinds end up here. int64_t is wide enough for the small numbers in these
    // documents.
    default:
      w.Int(v.get<int64_t>());
  }
}

TEST(JSONWriter, SameTextAsTheTreeEncoder) {
  // The first two have no container around them, so they must come out without comma or indent.
  // The later ones put empty containers inside others, where a wrong depth or a stray line break
  // would show, and use a key with an invalid byte and an empty key.
  const ordered_json docs[] = {
      nullptr,
      "top-level <string>",
      ordered_json::array(),
      ordered_json::object(),
      {{"z", nullptr}, {"a", {1, 2.5, true, -7}}, {"e", ordered_json::object()}, {"n", {{"k", "v"}}}},
      {ordered_json::array(), {ordered_json::array({ordered_json::object()})}, {{"deep", {{"er", {false}}}}}},
      {{"\xFF key & more", 1e-7}, {"", 0.6}},
  };
  for (const auto& doc : docs) {
    for (int indent : {0, 2, 4}) {
      OutBuffer out;
      JSONWriter w(out, indent);
      walk(w, doc);
      // Finish reports any failure met on the way, so the text is compared after it.
      EXPECT_TRUE(out.Finish().has_value());
      EXPECT_EQ(out.Text(), EncodeJSON(doc, indent).value()) << doc.dump() << " indent " << indent;
    }
  }
}

TEST(JSONWriter, NonFiniteNumberFailsTheBuffer) {
  OutBuffer out;
  JSONWriter w(out, 2);
  w.BeginArray();
  w.Number(1);
  // Two bad numbers follow each other, and the expected message is that of the first: a later
  // failure must not replace it. The calls after the failure also have to go through without
  // upsetting the writer.
  w.Number(-std::numeric_limits<double>::infinity());
  w.Number(std::nan(""));
  w.EndArray();
  auto s = out.Finish();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().message, "json: unsupported value: -Inf");
}

}  // namespace
}  // namespace corvantis::base
