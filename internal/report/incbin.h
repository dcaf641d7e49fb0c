// Puts a file's bytes into the program's read-only data, between the symbols
// begin and end, with a NUL after them. The assembler copies the file whole:
// as a character array, megabytes cost the compiler far longer than the file
// takes to copy.
#pragma once

// clang-format off
#define CORVANTIS_INCBIN(begin, end, path)   \
  asm(".section .rodata,\"a\",@progbits\n"   \
      ".balign 16\n"                         \
      #begin ":\n"                           \
      ".incbin \"" path "\"\n"               \
      #end ":\n"                             \
      ".byte 0\n"                            \
      ".previous\n");                        \
  extern "C" const char begin[];             \
  extern "C" const char end[]
// clang-format on
