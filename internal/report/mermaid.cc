#include "internal/report/mermaid.h"

#include <cstddef>

#include "internal/report/incbin.h"

// The build names the checked copy of mermaid.min.js, and that copy packed,
// in these definitions (see CMakeLists.txt). Each is in a file of its own, so
// that a program links only the form it uses.
#ifdef CORVANTIS_MERMAID_BUNDLE_FILE
CORVANTIS_INCBIN(corvantis_mermaid_begin, corvantis_mermaid_end, CORVANTIS_MERMAID_BUNDLE_FILE);
#endif

namespace corvantis::report {

std::string_view MermaidBundle() {
#ifdef CORVANTIS_MERMAID_BUNDLE_FILE
  return {corvantis_mermaid_begin, static_cast<size_t>(corvantis_mermaid_end - corvantis_mermaid_begin)};
#else
  return {};
#endif
}

}  // namespace corvantis::report
