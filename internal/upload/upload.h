// The upload to the results service, in the pieces the tests reach one by one.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/base/strings.h"
#include "internal/model/finding.h"

namespace corvantis::upload {

/// Posts the analysis with its class diagram to the service at apiURL with
/// token, filed under the project named after projectDir; only a 201 reply
/// is success.
Status PushToAPI(const model::AnalysisResult& analysis, std::string_view diagram, std::string_view projectDir,
                 std::string_view apiURL, std::string_view token);

/// The name the service files the run under: the last element of dir
/// (trailing slashes ignored), or "untitled" when dir is empty.
std::string projectName(std::string_view dir);

/// How long the upload may take: a silent service must not hold a CI job.
struct Timeouts {
  std::chrono::milliseconds connect{10'000};
  std::chrono::milliseconds total{120'000};
};

/// A failed upload shows at most this much of the service's reply.
using base::kMaxReplyShown;

/// Posts body to apiURL's /api/v1/analyses with the token; only 201 succeeds.
Status postAnalysis(std::string_view apiURL, std::string_view token, const std::string& body,
                    Timeouts timeouts = {});

}  // namespace corvantis::upload
