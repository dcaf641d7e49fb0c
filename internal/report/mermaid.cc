// The build names the checked copy of mermaid.min.js in this definition, and
// that copy packed in mermaid_packed.cc's (see CMakeLists.txt). Each is in a
// file of its own, so that a program links only the form it uses.
#include "internal/report/mermaid.h"

#include "internal/report/incbin.h"

#ifdef CORVANTIS_MERMAID_BUNDLE_FILE
CORVANTIS_INCBIN(corvantis::report::MermaidBundle, corvantis_mermaid, CORVANTIS_MERMAID_BUNDLE_FILE)
#else
std::string_view corvantis::report::MermaidBundle() { return {}; }
#endif
