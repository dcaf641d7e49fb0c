// The engine's AI review step: removes the findings the provider rejects,
// keeps those past the review's size unjudged, and adds its pattern
// suggestions.
#pragma once

#include <vector>

#include "internal/ai/validator.h"
#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/config/config.h"
#include "internal/model/finding.h"

namespace corvantis::engine {

/// How far a review went: the findings, from the first, that were judged,
/// and what the model said of them.
struct AIReach {
  size_t Reviewed = 0;
  ai::Verdicts Judged;
};

/// Changes analysis in place and returns how far the review went; on error
/// analysis is untouched.
corvantis::Result<AIReach> runAIValidation(const config::Config& config, const ast::Project& project,
                                           const ai::SourceTexts& sources, model::AnalysisResult& analysis);

}  // namespace corvantis::engine
