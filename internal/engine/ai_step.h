// The engine's AI review step: keeps only the findings the provider confirms
// and adds its pattern suggestions.
#pragma once

#include <vector>

#include "internal/ai/validator.h"
#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/config/config.h"
#include "internal/model/finding.h"

namespace corvantis::engine {

/// Changes analysis in place on success; on error analysis is untouched.
Status runAIValidation(const config::Config& config, const ast::Project& project,
                       const ai::SourceTexts& sources, model::AnalysisResult& analysis);

}  // namespace corvantis::engine
