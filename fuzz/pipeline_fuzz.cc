// Runs arbitrary bytes through the whole analysis, as `analyze` does with
// every check on, and through every report and diagram writer, then holds
// each output to what its reader needs: JSON and SARIF that parse, DOT that
// Graphviz reads as the statements we meant, Mermaid without directives or
// links smuggled in from the source, and terminal and text reports that
// cannot drive a terminal.
//
// The input is one Java file, or two when it holds the split mark, so that
// duplicates and coupling across files are reached too. The engine reads
// files (the duplicate detector reads them a second time for its snippets),
// so they are written into a temporary directory.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "internal/base/utf8.h"
#include "internal/cli/plain.h"
#include "internal/cli/style.h"
#include "internal/config/config.h"
#include "internal/engine/engine.h"
#include "internal/report/console.h"
#include "internal/report/html.h"
#include "internal/report/json.h"
#include "internal/report/sarif.h"
#include "internal/report/txt.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/mermaid.h"

namespace {

using namespace corvantis;
namespace fs = std::filesystem;

// Where the input is cut into two files.
constexpr std::string_view kSplitMark = "//--8<--\n";

// Names the broken promise before the abort that makes libFuzzer keep the input.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "pipeline_fuzz: %s\n", what);
  std::abort();
}

// The files' directory, one per input and removed after it: libFuzzer ends
// without running destructors of statics, and a crashing input keeps its files.
class WorkDir {
 public:
  WorkDir() {
    std::string tmpl = (fs::temp_directory_path() / "pipeline_fuzz_XXXXXX").string();
    check(::mkdtemp(tmpl.data()) != nullptr, "cannot make a temporary directory");
    path_ = tmpl;
  }
  ~WorkDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string write(const std::string& name, std::string_view text) const {
    std::string path = (path_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    check(!out.fail(), "cannot write an input file");
    return path;
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

bool isWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Well-formed UTF-8 throughout (the engine decodes every source, so a broken
// sequence in an output means a writer cut a character in two), with no C0
// control but tab and newline, no DEL, no C1 control (U+0080..U+009F).
// `allowed` are whole sequences let through where they start, for the
// styling's own escapes in the coloured console.
bool inert(std::string_view s, const std::vector<std::string_view>& allowed = {}) {
  if (!base::IsValidUTF8(s)) return false;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\033') {
      bool known = false;
      for (std::string_view seq : allowed) {
        if (s.substr(i).starts_with(seq)) {
          i += seq.size();
          known = true;
          break;
        }
      }
      if (known) continue;
      return false;
    }
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    ++i;
  }
  return true;
}

// No bidirectional control, which would reorder the line it stands on: what
// the console and the text report show of a name must read as it is.
bool inOrder(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const base::Rune rune = base::DecodeRune(s.data() + i, s.data() + s.size());
    if (base::IsBidiControl(rune.CodePoint)) return false;
    i += static_cast<size_t>(std::max(rune.Len, 1));
  }
  return true;
}

const std::vector<std::string_view>& palette() {
  static const std::vector<std::string_view> kPalette = {
      cli::Blue, cli::LightBlue, cli::Cyan,  cli::Green, cli::Yellow, cli::Red,  cli::Purple,
      cli::Gray, cli::DarkGray,  cli::White, cli::Bold,  cli::Dim,    cli::Reset};
  return kPalette;
}

std::string withoutPalette(std::string s) {
  for (std::string_view seq : palette()) {
    for (size_t at = 0; (at = s.find(seq, at)) != std::string::npos;) s.erase(at, seq.size());
  }
  return s;
}

// The subset of DOT our writer emits, read strictly: the graph header, three
// attribute statements, node statements whose label is a three-part record,
// and edge statements between two IDs. Quoted strings hold no control byte
// and no backslash but before the characters the writer escapes.
class DotChecker {
 public:
  explicit DotChecker(std::string_view text) : s_(text) {}

  bool Valid() {
    if (!base::IsValidUTF8(s_)) return false;
    Token t = next();
    if (t.kind != Kind::Bare || t.text != "digraph") return false;
    if (next().kind != Kind::Bare || next().kind != Kind::LBrace) return false;
    for (;;) {
      t = next();
      if (t.kind == Kind::RBrace) break;
      if (!statement(t)) return false;
    }
    // Every edge joins two declared nodes.
    for (std::string_view end : ends_) {
      if (!declared_.contains(end)) return false;
    }
    return next().kind == Kind::End;
  }

 private:
  enum class Kind {
    Bare,
    Number,
    Quoted,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Semi,
    Comma,
    Equals,
    Arrow,
    End,
    Bad
  };
  struct Token {
    Kind kind;
    std::string_view text;  // a quoted string without its quotes
  };

  static bool isID(Kind k) { return k == Kind::Bare || k == Kind::Number || k == Kind::Quoted; }

  static bool isKeyword(std::string_view id) {
    std::string lower;
    for (char c : id) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "node" || lower == "edge" || lower == "graph" || lower == "digraph" ||
           lower == "subgraph" || lower == "strict";
  }

  Token next() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n')) ++pos_;
    if (pos_ == s_.size()) return {Kind::End, {}};
    const size_t start = pos_;
    const auto c = static_cast<unsigned char>(s_[pos_]);
    auto single = [&](Kind k) {
      ++pos_;
      return Token{k, s_.substr(start, 1)};
    };
    switch (c) {
      case '{':
        return single(Kind::LBrace);
      case '}':
        return single(Kind::RBrace);
      case '[':
        return single(Kind::LBracket);
      case ']':
        return single(Kind::RBracket);
      case ';':
        return single(Kind::Semi);
      case ',':
        return single(Kind::Comma);
      case '=':
        return single(Kind::Equals);
      case '-':
        if (s_.substr(pos_).starts_with("->")) {
          pos_ += 2;
          return {Kind::Arrow, s_.substr(start, 2)};
        }
        return {Kind::Bad, {}};
      case '"':
        return quoted();
      default:
        break;
    }
    if (c >= '0' && c <= '9') {
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      // "1a" would be read as two IDs.
      if (pos_ < s_.size() && (isWordByte(s_[pos_]) || static_cast<unsigned char>(s_[pos_]) >= 0x80))
        return {Kind::Bad, {}};
      return {Kind::Number, s_.substr(start, pos_ - start)};
    }
    if (isWordByte(c) || c >= 0x80) {
      while (pos_ < s_.size() && (isWordByte(s_[pos_]) || static_cast<unsigned char>(s_[pos_]) >= 0x80))
        ++pos_;
      return {Kind::Bare, s_.substr(start, pos_ - start)};
    }
    return {Kind::Bad, {}};
  }

  Token quoted() {
    const size_t start = ++pos_;
    while (pos_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return {Kind::Quoted, s_.substr(start, pos_ - 1 - start)};
      }
      if (c < 0x20 || c == 0x7F) return {Kind::Bad, {}};
      if (c == '\\') {
        if (pos_ + 1 == s_.size()) return {Kind::Bad, {}};
        if (std::string_view("\"\\lnr<>{}|").find(s_[pos_ + 1]) == std::string_view::npos)
          return {Kind::Bad, {}};
        pos_ += 2;
        continue;
      }
      ++pos_;
    }
    return {Kind::Bad, {}};
  }

  // A node or edge ID: quoted, or bare and no keyword.
  static bool nodeID(const Token& t) {
    return t.kind == Kind::Quoted || (t.kind == Kind::Bare && !isKeyword(t.text));
  }

  // "{name|fields|methods}": the only unescaped braces are the outer pair,
  // there are exactly two unescaped bars and no unescaped angle brackets.
  static bool recordLabel(std::string_view label) {
    if (label.size() < 2 || label.front() != '{' || label.back() != '}') return false;
    int bars = 0;
    for (size_t i = 1; i + 1 < label.size(); ++i) {
      const char c = label[i];
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c == '{' || c == '}' || c == '<' || c == '>') return false;
      if (c == '|') ++bars;
    }
    return bars == 2;
  }

  // "[" (ID "=" ID ","?)* "]" ";", the first token already read. A node's
  // label must be there: a record's, or any text on a box (a type outside
  // the project or its package).
  bool attributes(Token t, bool node) {
    if (t.kind != Kind::LBracket) return false;
    std::optional<Token> label;
    bool box = false;
    for (t = next(); t.kind != Kind::RBracket; t = next()) {
      if (!isID(t.kind)) return false;
      const Token key = t;
      if (next().kind != Kind::Equals) return false;
      const Token value = next();
      if (!isID(value.kind)) return false;
      if (key.text == "label") {
        if (!node || value.kind != Kind::Quoted) return false;
        label = value;
      }
      if (key.text == "shape" && value.text == "box") box = true;
      t = next();
      if (t.kind == Kind::RBracket) break;
      if (t.kind != Kind::Comma) return false;
    }
    if (node && (!label || !(box || recordLabel(label->text)))) return false;
    return next().kind == Kind::Semi;
  }

  bool statement(Token t) {
    if (t.kind == Kind::Bare && (t.text == "node" || t.text == "edge")) return attributes(next(), false);
    if (!nodeID(t)) return false;
    Token u = next();
    if (u.kind == Kind::Equals) {
      static constexpr std::string_view kGraphAttributes[] = {"rankdir", "layout", "overlap", "splines",
                                                              "outputorder"};
      return t.kind == Kind::Bare &&
             std::ranges::find(kGraphAttributes, t.text) != std::end(kGraphAttributes) &&
             next().kind == Kind::Bare && next().kind == Kind::Semi;
    }
    if (u.kind == Kind::Arrow) {
      const Token head = next();
      if (!nodeID(head)) return false;
      ends_.push_back(t.text);
      ends_.push_back(head.text);
      return attributes(next(), false);
    }
    declared_.insert(t.text);
    return attributes(u, true);
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::set<std::string_view, std::less<>> declared_;
  std::vector<std::string_view> ends_;
};

bool startsWithWord(std::string_view line, std::string_view word) {
  return line.starts_with(word) && (line.size() == word.size() || !isWordByte(line[word.size()]));
}

// We never write a control byte, a comment or directive ("%%") nor an
// interaction statement (click, call, href) into a diagram. Member lines inside a class body are
// member text to Mermaid, so only the lines between bodies are looked at for
// statements.
bool inertMermaid(std::string_view text) {
  if (!inert(text) || text.find("%%") != std::string_view::npos) return false;
  bool inBody = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (inBody) {
      if (line == "}") inBody = false;
      continue;
    }
    if (line.starts_with("class ") && line.ends_with(" {")) {
      inBody = true;
      continue;
    }
    for (std::string_view word : {"click", "call", "href"}) {
      if (startsWithWord(line, word)) return false;
    }
  }
  return !inBody;
}

size_t count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string_view::npos; at += what.size()) ++n;
  return n;
}

void render(const engine::Result& result, const std::string& root) {
  const model::AnalysisResult& analysis = result.Analysis;

  std::ostringstream coloured;
  report::WriteConsole(coloured, analysis);
  check(inert(coloured.str(), palette()), "control byte in the coloured console report");
  check(inOrder(coloured.str()), "bidirectional control in the console report");
  std::ostringstream plain;
  {
    cli::PlainStream stream(plain);
    report::WriteConsole(stream, analysis);
    stream.flush();
  }
  check(inert(plain.str()), "control byte in the plain console report");
  // Taking the colours out must take nothing else.
  check(plain.str() == withoutPalette(coloured.str()),
        "plain console report is not the coloured one less its colours");

  const std::string txt = report::RenderTXT(analysis);
  check(inert(txt), "control byte in the TXT report");
  check(inOrder(txt), "bidirectional control in the TXT report");

  auto json = report::RenderJSON(analysis);
  check(json.has_value(), "JSON report not rendered");
  nlohmann::json parsedJSON = nlohmann::json::parse(*json, nullptr, false);
  check(!parsedJSON.is_discarded() && parsedJSON["violations"].size() == analysis.Violations.size(),
        "JSON report does not parse or lacks findings");

  report::SARIFRun run;
  run.Root = root;
  for (const engine::FileError& e : result.Errors) {
    std::string message;
    for (const std::string& m : e.Errors) message += (message.empty() ? "" : "; ") + m;
    run.Notices.push_back({e.File, std::move(message)});
  }
  nlohmann::json sarif = nlohmann::json::parse(report::RenderSARIF(analysis, run), nullptr, false);
  check(!sarif.is_discarded() && sarif["runs"][0]["results"].size() == analysis.Violations.size(),
        "SARIF report does not parse or lacks findings");

  const std::string& diagram = result.ClassDiagram();
  check(inertMermaid(diagram), "Mermaid class diagram");
  for (const auto& [name, text] :
       uml::MermaidGenerator(*result.Project, result.Project->Relations, analysis.ClassStats, true)
           .Generate())
    check(inertMermaid(text), "Mermaid package diagram");

  // The page's own scripts only: one, and the diagram's two when it has one.
  auto html = report::RenderHTML(analysis, diagram);
  check(html.has_value() && count(*html, "<script") == (diagram.empty() ? 1u : 3u), "HTML report");

  const std::string dot = uml::GenerateDOT(*result.Project, result.Project->Relations);
  check(DotChecker(dot).Valid(), "DOT diagram");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const config::Config config = config::Default();
  const WorkDir dir;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> files;
  if (size_t cut = input.find(kSplitMark); cut != std::string_view::npos) {
    files.push_back(dir.write("A.java", input.substr(0, cut)));
    files.push_back(dir.write("B.java", input.substr(cut + kSplitMark.size())));
  } else {
    files.push_back(dir.write("A.java", input));
  }
  engine::Engine eng = engine::New(config);
  // Inputs run one at a time anyway; with one worker the duplicate search
  // and the relation builder stay on this thread.
  eng.SetWorkers(1);
  engine::Result result = eng.AnalyzeFiles(files);
  check(result.Project != nullptr, "no project");
  render(result, dir.path());
  return 0;
}
