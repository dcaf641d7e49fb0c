// Puts a file's bytes into the program's read-only data, with a NUL after
// them, and defines fn (a function declared elsewhere, taking nothing and
// returning std::string_view) to return them; tag names the symbols. The
// assembler copies the file whole: as a character array, megabytes cost the
// compiler far longer than the file takes to copy.
#pragma once

#include <cstddef>
#include <string_view>

// clang-format off
#define CORVANTIS_INCBIN(fn, tag, path)                                         \
  asm(".section .rodata,\"a\",@progbits\n"                                      \
      ".balign 16\n"                                                            \
      #tag "_begin:\n"                                                          \
      ".incbin \"" path "\"\n"                                                  \
      #tag "_end:\n"                                                            \
      ".byte 0\n"                                                               \
      ".previous\n");                                                           \
  extern "C" const char tag##_begin[];                                          \
  extern "C" const char tag##_end[];                                            \
  std::string_view fn() { return {tag##_begin, static_cast<size_t>(tag##_end - tag##_begin)}; }
// clang-format on
