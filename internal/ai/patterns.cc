// Pattern suggestion: the second request, made only when validation kept at
// least one finding. Its prompt (prompts/pattern.txt) leads with the class
// diagram, since structure is what the patterns change.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "internal/ai/gof.h"
#include "internal/ai/pattern_prompt.h"
#include "internal/ai/validator.h"
#include "internal/base/strings.h"
#include "internal/base/text_template.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

// Asks the model which design patterns would help with the confirmed findings and reads its answer
// into suggestions. The prompt is gathered as JSON data and rendered through a template, then sent
// through the client, and the reply goes to the parser. A failed request comes back as an error,
// while a reply that cannot be read is merely an empty list. The diagram is sent whole and charged
// against the source budget, and this floor keeps room for some source however large the diagram
// is.
constexpr int64_t kMinPatternBudget = 2000;

}  // namespace

Result<std::vector<PatternSuggestion>> Validator::suggestPatterns(
    const std::vector<model::Violation>& confirmed, const std::vector<ast::Relation>& relations) const {
  if (confirmed.empty()) return std::vector<PatternSuggestion>();
  auto reply = client.Chat(buildPatternPrompt(confirmed, relations));
  if (!reply) return std::unexpected(reply.error());
  return parsePatternResponse(*reply);
}

std::string Validator::buildPatternPrompt(const std::vector<model::Violation>& confirmed,
                                          const std::vector<ast::Relation>&) const {
  json data;
  data["diagram"] = classDiagram;

  if (!classStats.empty()) {
    json rows = json::array();
    for (const auto& [name, s] : classStats) {
      rows.push_back({{"class", name},
                      {"methods", std::to_string(s.Methods)},
                      {"fields", std::to_string(s.Fields)},
                      {"cbo", std::to_string(s.CBO)},
                      {"lcom", formatFloat(s.LCOM)},
                      {"lines", std::to_string(s.Lines)},
                      {"violations", std::to_string(s.Violations)}});
    }
    data["metrics"] = {{"rows", std::move(rows)}};
  }

  // Classes in order of first appearance, each with its findings in list order.
  json classes = json::array();
  // Views into confirmed, which must stay unchanged while they are compared.
  std::vector<std::string_view> seen;
  for (const auto& v : confirmed) {
    if (std::find(seen.begin(), seen.end(), v.Class) != seen.end()) continue;
    seen.push_back(v.Class);
    json found = json::array();
    // Rescans the whole list for each new class, so findings on A, B, A give A with two entries,
    // then B with one.
    for (const auto& w : confirmed) {
      if (w.Class == v.Class) found.push_back({{"type", ToString(w.Type)}, {"message", w.Message}});
    }
    classes.push_back({{"class", v.Class}, {"violations", std::move(found)}});
  }
  data["classes"] = std::move(classes);

  // Half the window, less the diagram at four bytes a token. With a window of 28000, a diagram of
  // 8000 bytes leaves 12000; one of 60000 bytes gives -1000, which the floor lifts to 2000.
  auto budget = static_cast<int64_t>(static_cast<double>(client.MaxContextTokens()) * 0.5) -
                static_cast<int64_t>(classDiagram.size() / 4);
  data["source"] = collectSourceCode(confirmed, std::max(budget, kMinPatternBudget));

  json categories = json::array();
  for (const GoFCategory& category : kGoFCategories) {
    std::string names;
    for (const GoFPattern& p : kGoFPatterns) {
      if (p.Category != category.Name) continue;
      if (!names.empty()) names += ", ";
      names += p.Name;
    }
    categories.push_back({{"name", std::string(category.Name)}, {"patterns", std::move(names)}});
  }
  data["categories"] = std::move(categories);
  return base::RenderText(kPatternPromptTemplate, data);
}

// Reads all or nothing: one item of the wrong shape empties the whole result, including
// suggestions already read. Missing or null fields are tolerated and stay empty.
std::vector<PatternSuggestion> Validator::parsePatternResponse(const std::string& reply) const {
  auto text = findJSONText(reply);
  if (!text) return {};
  json value = json::parse(*text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return {};
  auto list = value.find("suggestions");
  if (list == value.end() || !list->is_array()) return {};

  std::vector<PatternSuggestion> out;
  for (const json& item : *list) {
    PatternSuggestion s;
    // A null item still yields a suggestion, with its texts empty.
    if (item.is_null()) {
      out.push_back(s);
      continue;
    }
    if (!item.is_object()) return {};
    // The targets point into s, so s may be moved out only after the loop below.
    std::pair<const char*, std::string*> keys[] = {{"pattern", &s.Pattern},
                                                   {"applies_to", &s.Applies},
                                                   {"description", &s.Description},
                                                   {"rationale", &s.Rationale}};
    for (auto [key, target] : keys) {
      auto it = item.find(key);
      if (it == item.end() || it->is_null()) continue;
      if (!it->is_string()) return {};
      *target = it->get<std::string>();
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string formatFloat(double x) {
  if (!std::isfinite(x) || x < 0) x = 0;  // outside the range an LCOM can take
  // Infinity never reaches this cap, since the line above has already made it 0.
  if (x > 1e15) x = 1e15;
  return base::Ftoa(x);
}

}  // namespace corvantis::ai
