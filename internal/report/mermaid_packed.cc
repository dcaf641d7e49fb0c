// See mermaid.cc.
#include "internal/report/incbin.h"
#include "internal/report/mermaid.h"

#ifdef CORVANTIS_MERMAID_PACKED_FILE
// Defines PackedMermaidBundle over the packed file's bytes; the second argument must differ from
// mermaid.cc's, as both may be linked.
CORVANTIS_INCBIN(corvantis::report::PackedMermaidBundle, corvantis_mermaid_packed,
                 CORVANTIS_MERMAID_PACKED_FILE)
#else
std::string_view corvantis::report::PackedMermaidBundle() { return {}; }
#endif
