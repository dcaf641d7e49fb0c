// Pattern suggestion: the second request, made only when validation kept at
// least one finding. Its prompt leads with the class diagram, since structure
// is what the patterns change.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "internal/ai/gof.h"
#include "internal/ai/validator.h"
#include "internal/base/strings.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

constexpr int64_t kMinPatternBudget = 2000;

void heading(std::string& p, std::string_view title) {
  p += title;
  p += '\n';
  p.append(title.size(), '=');
  p += '\n';
}

}  // namespace

Result<std::vector<PatternSuggestion>> Validator::suggestPatterns(
    const std::vector<model::Violation>& confirmed,
    const std::vector<ast::Relation>& relations) const {
  if (confirmed.empty()) return std::vector<PatternSuggestion>();
  auto reply = client.Chat(buildPatternPrompt(confirmed, relations));
  if (!reply) return std::unexpected(reply.error());
  return parsePatternResponse(*reply);
}

std::string Validator::buildPatternPrompt(const std::vector<model::Violation>& confirmed,
                                          const std::vector<ast::Relation>&) const {
  std::string p;
  p += "Based on the Mermaid class diagram, class metrics, confirmed violations and source code "
       "below, suggest GoF design patterns that would improve the architecture.\n";
  p += "The CLASS DIAGRAM is the PRIMARY input: analyse it for inheritance, composition, "
       "dependencies and class structure.\n";
  p += "\n";

  if (!classDiagram.empty()) {
    heading(p, "MERMAID CLASS DIAGRAM:");
    p += "```mermaid\n";
    p += classDiagram;
    p += "```\n\n";
  }

  if (!classStats.empty()) {
    heading(p, "CLASS METRICS:");
    p += "| Class | Methods | Fields | CBO | LCOM | Lines | Violations |\n";
    p += "|-------|---------|--------|-----|------|-------|------------|\n";
    for (const auto& [name, s] : classStats) {
      p += "| " + name + " | " + std::to_string(s.Methods) + " | " + std::to_string(s.Fields) +
           " | " + std::to_string(s.CBO) + " | " + formatFloat(s.LCOM) + " | " +
           std::to_string(s.Lines) + " | " + std::to_string(s.Violations) + " |\n";
    }
    p += "\n";
  }

  heading(p, "CONFIRMED VIOLATIONS:");
  std::vector<std::string_view> classes;  // in order of first appearance
  for (const auto& v : confirmed) {
    if (std::find(classes.begin(), classes.end(), v.Class) == classes.end()) {
      classes.push_back(v.Class);
    }
  }
  for (std::string_view cls : classes) {
    p += "\n";
    p += cls;
    p += ":\n";
    for (const auto& v : confirmed) {
      if (v.Class == cls) p += "  - [" + std::string(ToString(v.Type)) + "] " + v.Message + "\n";
    }
  }

  auto budget = static_cast<int64_t>(static_cast<double>(client.MaxContextTokens()) * 0.5) -
                static_cast<int64_t>(classDiagram.size() / 4);
  std::string source = collectSourceCode(confirmed, std::max(budget, kMinPatternBudget));
  if (!source.empty()) {
    p += "\n";
    heading(p, "PROJECT SOURCE CODE:");
    p += "\n";
    p += source;
    p += "\n";
  }

  p += "\n";
  heading(p, "INSTRUCTIONS:");
  p += "1. Study the CLASS DIAGRAM above: it shows all classes, their fields, methods, "
       "inheritance, composition and dependencies.\n";
  p += "2. Cross-reference it with the CLASS METRICS (CBO = coupling, LCOM = lack of cohesion).\n";
  p += "3. Identify structural problems: high-coupling clusters, low-cohesion classes, missing "
       "abstractions, duplicated hierarchies.\n";
  p += "4. Suggest GoF patterns that directly address the structural issues visible in the "
       "diagram.\n";
  p += "\n";

  p += "YOU MUST ONLY SUGGEST FROM THESE 23 GoF PATTERNS:\n";
  for (std::string_view category : kGoFCategories) {
    p += category;
    p += ": ";
    bool first = true;
    for (const auto& pattern : kGoFPatterns) {
      if (pattern.Category != category) continue;
      if (!first) p += ", ";
      p += pattern.Name;
      first = false;
    }
    p += "\n";
  }
  p += "\n";

  p += "RULES:\n";
  p += "- Use the exact pattern names from the catalog (e.g. 'Strategy', not 'Strategy "
       "Pattern').\n";
  p += "- Only suggest patterns that directly address issues visible in the class diagram and "
       "metrics.\n";
  p += "- The 'applies_to' field must reference actual class names from the diagram.\n";
  p += "- The 'rationale' must cite specific metrics (CBO, LCOM) or structural relationships from "
       "the diagram.\n";
  p += "- Prefer fewer, highly relevant suggestions (max 5) over many weak ones.\n";
  p += "- Be deterministic: the same input must always produce the same suggestions.\n";
  p += "\n";

  p += "RESPOND WITH JSON ONLY:\n";
  p += "```json\n";
  p += "{\n";
  p += "  \"suggestions\": [\n";
  p += "    {\n";
  p += "      \"pattern\": \"Facade\",\n";
  p += "      \"applies_to\": \"JsonQueryParser, AlgebraTranslator\",\n";
  p += "      \"description\": \"Provide a simplified interface to the complex parsing "
       "subsystem\",\n";
  p += "      \"rationale\": \"JsonQueryParser has CBO=15, reducing direct coupling via a "
       "facade\"\n";
  p += "    }\n";
  p += "  ]\n";
  p += "}\n";
  p += "```\n";
  return p;
}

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
    if (item.is_null()) {
      out.push_back(s);
      continue;
    }
    if (!item.is_object()) return {};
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
  if (x > 1e15) x = 1e15;
  return base::Ftoa(x);
}

}  // namespace corvantis::ai
