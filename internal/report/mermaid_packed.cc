#include <cstddef>

#include "internal/report/incbin.h"
#include "internal/report/mermaid.h"

// See mermaid.cc.
#ifdef CORVANTIS_MERMAID_PACKED_FILE
CORVANTIS_INCBIN(corvantis_mermaid_packed_begin, corvantis_mermaid_packed_end, CORVANTIS_MERMAID_PACKED_FILE);
#endif

namespace corvantis::report {

std::string_view PackedMermaidBundle() {
#ifdef CORVANTIS_MERMAID_PACKED_FILE
  return {corvantis_mermaid_packed_begin,
          static_cast<size_t>(corvantis_mermaid_packed_end - corvantis_mermaid_packed_begin)};
#else
  return {};
#endif
}

}  // namespace corvantis::report
