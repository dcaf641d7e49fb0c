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

/// Changes analysis in place and returns how many findings, from the first,
/// the provider judged; on error analysis is untouched.
corvantis::Result<size_t> runAIValidation(const config::Config& config, const ast::Project& project,
                                          const ai::SourceTexts& sources, model::AnalysisResult& analysis);

}  // namespace corvantis::engine
