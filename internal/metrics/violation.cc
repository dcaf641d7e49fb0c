/*
 * Builds an empty analysis result whose members keep their defaults.
 */
#include "internal/metrics/violation.h"

namespace corvantis::metrics {

AnalysisResult NewResult() { return AnalysisResult{}; }

}  // namespace corvantis::metrics
