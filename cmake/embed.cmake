# Writes INPUT into the C++ header OUTPUT as the character array NAME in the
# namespace NAMESPACE, so the file ships inside the binary and needs no path
# at run time. With HASH (an algorithm such as sha256), NAMEHash holds the
# file's hash as a Content-Security-Policy source, so a page that inlines the
# file can allow exactly it. Run by corvantis_embed (CMakeLists.txt) with cmake -P.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# One line per 32 bytes keeps the generated file readable in a debugger.
string(REGEX REPLACE "(('[^']+',){32})" "\\1\n  " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
set(hash_line "")
if(HASH)
  include(${CMAKE_CURRENT_LIST_DIR}/sri.cmake)
  sri(hash ${HASH} "${INPUT}")
  set(hash_line "inline constexpr std::string_view ${NAME}Hash{\"${hash}\"};\n")
endif()
# file(WRITE) makes the output's folder when it is missing, which the Makefile
# generators do not.
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${source} at build time; do not edit.\n"
  "#pragma once\n\n#include <string_view>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "inline constexpr char ${NAME}Bytes[${size} + 1] = {\n  ${bytes}'\\0'};\n"
  "inline constexpr std::string_view ${NAME}{${NAME}Bytes, ${size}};\n"
  "${hash_line}\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
