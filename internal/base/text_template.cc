/*
 * Renders a template in two passes: RenderText first shrinks the lines that hold only a section
 * tag, then a Renderer walks the cleaned text and appends to one output string. The walk works on
 * offsets into that text. render copies plain text and passes tags on to variable or section, and
 * section calls render again on its body with a new scope on the stack.
 */
#include "internal/base/text_template.h"

#include <vector>

#include "internal/base/strings.h"

namespace corvantis::base {
namespace {

using nlohmann::json;

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

bool isSectionTag(std::string_view s) {
  // The length check makes s[2] readable, and the search from 2 refuses a line with a second tag,
  // such as "{{#a}}{{/a}}", which keeps its line break.
  return s.size() > kOpen.size() + kClose.size() && s.starts_with(kOpen) && s.ends_with(kClose) &&
         (s[2] == '#' || s[2] == '/') && s.find(kOpen, 2) == std::string_view::npos;
}

// The template with every line that holds only a section tag reduced to the
// tag itself: its indentation and its line break go.
std::string dropStandaloneLines(std::string_view tmpl) {
  std::string out;
  out.reserve(tmpl.size());
  for (size_t i = 0; i < tmpl.size();) {
    size_t nl = tmpl.find('\n', i);
    // next lies past the line break, so a plain line is copied with its break, while "  {{#a}}\n"
    // shrinks to "{{#a}}".
    size_t next = nl == std::string_view::npos ? tmpl.size() : nl + 1;
    std::string_view tag = Trim(tmpl.substr(i, next - i), " \t\r\n");
    out.append(isSectionTag(tag) ? tag : tmpl.substr(i, next - i));
    i = next;
  }
  return out;
}

class Renderer {
 public:
  Renderer(std::string_view tmpl, const json& data) : tmpl_(tmpl) { scopes_.push_back(&data); }

  std::string Run() {
    render(0, tmpl_.size());
    return std::move(out_);
  }

 private:
  void render(size_t from, size_t to) {
    for (size_t i = from; i < to;) {
      size_t open = tmpl_.find(kOpen, i);
      // With no opening braces left, open is npos and fails open < to, so the rest is copied as
      // text; a tag that crosses to is treated the same way.
      size_t close = open < to ? tmpl_.find(kClose, open + kOpen.size()) : std::string_view::npos;
      if (close == std::string_view::npos || close + kClose.size() > to) {
        out_.append(tmpl_.substr(i, to - i));
        return;
      }
      out_.append(tmpl_.substr(i, open - i));
      std::string_view tag = TrimSpace(tmpl_.substr(open + kOpen.size(), close - open - kOpen.size()));
      i = close + kClose.size();
      if (tag.starts_with('#')) {
        std::string_view name = TrimSpace(tag.substr(1));
        auto [bodyEnd, after] = findClose(name, i, to);
        section(name, i, bodyEnd);
        i = after;
      } else if (!tag.starts_with('/')) {  // a stray closing tag renders nothing
        variable(tag);
      }
    }
  }

  // Where the body of the section name opened before from ends, and where
  // the text after its closing tag starts; an unclosed section runs to the end.
  std::pair<size_t, size_t> findClose(std::string_view name, size_t from, size_t to) const {
    int depth = 1;
    for (size_t i = from; i < to;) {
      size_t open = tmpl_.find(kOpen, i);
      if (open >= to) break;
      size_t close = tmpl_.find(kClose, open + kOpen.size());
      if (close == std::string_view::npos || close + kClose.size() > to) break;
      std::string_view tag = TrimSpace(tmpl_.substr(open + kOpen.size(), close - open - kOpen.size()));
      i = close + kClose.size();
      // Only tags of the same name count: in "{{#a}}{{#a}}{{/a}}{{/a}}" depth goes 1, 2, 1, 0, so
      // the last tag closes the outer section.
      if (tag.size() < 2 || (tag[0] != '#' && tag[0] != '/') || TrimSpace(tag.substr(1)) != name) continue;
      depth += tag[0] == '#' ? 1 : -1;
      if (depth == 0) return {open, i};
    }
    return {to, to};
  }

  const json* lookup(std::string_view name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      // Scopes such as true or a string element have no members and are passed over; a null found
      // in an inner object still ends the search and hides an outer value.
      if (!(*it)->is_object()) continue;
      if (auto found = (*it)->find(name); found != (*it)->end()) return &*found;
    }
    return nullptr;
  }

  void section(std::string_view name, size_t from, size_t to) {
    const json* value = lookup(name);
    if (value == nullptr) return;
    if (value->is_array()) {
      for (const json& item : *value) {
        scopes_.push_back(&item);
        render(from, to);
        scopes_.pop_back();
      }
      return;
    }
    // A number shows the body whatever its value, 0 included.
    bool shown = value->is_object() || (value->is_boolean() && value->get<bool>()) ||
                 (value->is_string() && !value->get_ref<const std::string&>().empty()) || value->is_number();
    if (!shown) return;
    scopes_.push_back(value);
    render(from, to);
    scopes_.pop_back();
  }

  void variable(std::string_view name) {
    const json* value = lookup(name);
    if (value == nullptr) return;
    if (value->is_string()) {
      out_ += value->get_ref<const std::string&>();
    } else if (value->is_number_integer()) {
      out_ += std::to_string(value->get<int64_t>());
    } else if (value->is_number_unsigned()) {
      out_ += std::to_string(value->get<uint64_t>());
    }
  }

  const std::string_view tmpl_;
  // Pointers into the caller's data, innermost scope last; section pops what it pushed once the
  // body is rendered.
  std::vector<const json*> scopes_;
  std::string out_;
};

}  // namespace

std::string RenderText(std::string_view tmpl, const nlohmann::json& data) {
  // The Renderer keeps only a view of the template, so this string has to outlive it.
  const std::string clean = dropStandaloneLines(tmpl);
  return Renderer(clean, data).Run();
}

}  // namespace corvantis::base
