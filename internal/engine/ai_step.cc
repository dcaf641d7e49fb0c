#include "internal/engine/ai_step.h"

#include <algorithm>

#include "internal/ai/client.h"
#include "internal/ai/validator.h"
#include "internal/uml/mermaid.h"

namespace corvantis::engine {

Status runAIValidation(const config::Config& config, const ast::Project& project,
                       model::AnalysisResult& analysis,
                       const std::vector<ast::Relation>& relations) {
  auto client = ai::NewClient(config.AI);
  if (!client) return std::unexpected(client.error());

  auto diagrams = uml::MermaidGenerator(project, relations, analysis.ClassStats, false).Generate();
  auto classes = diagrams.find("classes");
  std::string diagram = classes == diagrams.end() ? std::string() : std::move(classes->second);

  ai::Validator validator(**client, project, std::move(diagram), analysis.ClassStats);
  auto reviewed = validator.Validate(analysis.Violations, relations);
  if (!reviewed) return std::unexpected(reviewed.error());

  analysis.Violations = std::move(reviewed->ConfirmedViolations);
  analysis.AI.Validated = true;
  analysis.AI.Model = reviewed->AIModel;
  analysis.AI.PatternSuggestions = std::move(reviewed->PatternSuggestions);
  for (auto& [name, stats] : analysis.ClassStats) {
    stats.Violations = std::count_if(analysis.Violations.begin(), analysis.Violations.end(),
                                     [&](const model::Violation& v) { return v.Class == name; });
  }
  return {};
}

}  // namespace corvantis::engine
