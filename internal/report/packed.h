// The data an HTML page carries for its script goes in deflated and in
// base64. The browser's HTML parser reads a page's text many times slower
// than it inflates and parses JSON, and the JSON of a large project's
// findings deflates to an eighth; so a page of 25,000 findings opens in
// about half the time, and nothing in the block can be read as markup.
#pragma once

#include <functional>

#include "internal/base/out_buffer.h"

namespace corvantis::report {

/// What write writes to the buffer it is given, deflated (the zlib format,
/// which the browser's DecompressionStream("deflate") reads) and in padded
/// base64, written to out as it comes; a failure of either is out's.
void WritePacked(base::OutBuffer& out, const std::function<void(base::OutBuffer&)>& write);

}  // namespace corvantis::report
