#include "internal/report/mermaid.h"

#include <cstddef>

// The build names the checked copy of mermaid.min.js in this definition (see
// CMakeLists.txt). The assembler copies it in whole: as a character array the
// 3.5 MB would cost the compiler far longer than the file takes to copy.
#ifdef CORVANTIS_MERMAID_BUNDLE_FILE
asm(".section .rodata,\"a\",@progbits\n"
    ".balign 16\n"
    "corvantis_mermaid_begin:\n"
    ".incbin \"" CORVANTIS_MERMAID_BUNDLE_FILE "\"\n"
    "corvantis_mermaid_end:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const char corvantis_mermaid_begin[];
extern "C" const char corvantis_mermaid_end[];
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
