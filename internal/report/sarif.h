// report.sarif: the findings in SARIF 2.1.0, the format code-scanning
// services ingest. Each finding is one result with exactly one location
// relative to the analysed root, so no service drops or rejects it.
#pragma once

#include <string>
#include <vector>

#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

/// A file the run could not read or parse, and why.
struct FileNotice {
  std::string File;
  std::string Message;
};

/// What a SARIF run says besides the findings.
struct SARIFRun {
  std::string Root;  // the analysed directory; locations are relative to it
  std::vector<FileNotice> Notices;
};

/// The file WriteSARIF writes in its directory.
inline constexpr char kSARIFFile[] = "report.sarif";

/// Writes report.sarif into dir, creating dir with its parents; the file is
/// replaced whole or left as it was.
Status WriteSARIF(const std::string& dir, const model::AnalysisResult& result, const SARIFRun& run);

/// The text of report.sarif.
std::string RenderSARIF(const model::AnalysisResult& result, const SARIFRun& run);

}  // namespace corvantis::report
