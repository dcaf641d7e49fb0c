/*
 * Has the configured AI provider judge the findings of an analysis, then writes back the findings
 * that remain, the model's name, its pattern suggestions and new per-class counts.
 */
#include "internal/engine/ai_step.h"

#include <algorithm>

#include "internal/ai/client.h"
#include "internal/ai/validator.h"
#include "internal/uml/mermaid.h"

namespace corvantis::engine {

corvantis::Result<AIReach> runAIValidation(const config::Config& config, const ast::Project& project,
                                           const ai::SourceTexts& sources, model::AnalysisResult& analysis) {
  auto client = ai::NewClient(config.AI);
  if (!client) return std::unexpected(client.error());

  // The provider sees the diagram as it stands before the review, with the
  // unreviewed counts in its notes.
  auto diagrams = uml::MermaidGenerator(project, project.Relations, analysis.ClassStats, false).Generate();
  auto classes = diagrams.find("classes");
  std::string diagram = classes == diagrams.end() ? std::string() : std::move(classes->second);

  // The configuration was checked to ask for at least one.
  const auto maxReviewed = static_cast<size_t>(std::max<int64_t>(config.AI.MaxFindings, 1));
  // maxReviewed is raised to at least 1 before the cast, so a negative setting cannot wrap to a
  // huge size_t.
  ai::Validator validator(**client, project, sources, std::move(diagram), analysis.ClassStats, maxReviewed);
  auto reviewed = validator.Validate(analysis.Violations, project.Relations);
  if (!reviewed) return std::unexpected(reviewed.error());

  // Both error returns lie above this line; a step that can fail belongs there too, or a failed
  // review would leave analysis half changed.
  analysis.Violations = std::move(reviewed->Violations);
  analysis.AI.Validated = true;
  analysis.AI.Model = reviewed->AIModel;
  analysis.AI.PatternSuggestions = std::move(reviewed->PatternSuggestions);
  // The old counts include rejected findings. With one finding each in P and Q and P's rejected, P
  // drops to 0 and Q stays at 1.
  for (auto& [name, stats] : analysis.ClassStats) {
    stats.Violations = std::count_if(analysis.Violations.begin(), analysis.Violations.end(),
                                     [&](const model::Violation& v) { return v.Class == name; });
  }
  return AIReach{reviewed->Reviewed, reviewed->Judged};
}

}  // namespace corvantis::engine
