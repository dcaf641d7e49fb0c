// One finding and one class's statistics as JSON members, written as they
// come: report.json and the upload body carry the same fields, so both write
// them through these two functions.
#pragma once

#include "internal/base/json.h"
#include "internal/model/finding.h"

namespace corvantis::wire {

/// The finding as an object: file, line, class, method (when there is one),
/// type, message, severity, metric and details (when there are any, in
/// ascending byte order of their keys). A path that is not valid UTF-8 (the
/// file, and the details source_file and duplicate_file) is written with each
/// stray byte as "\xff", followed by its bytes in base64 under the key with
/// "_base64" added.
void WriteViolation(base::JSONWriter& w, const model::Violation& v);

/// The statistics as an object: name, file (and file_base64, as in a
/// finding), package, methods, fields, cbo, lcom, lines and violations.
void WriteClassStats(base::JSONWriter& w, const model::ClassStats& s);

}  // namespace corvantis::wire
