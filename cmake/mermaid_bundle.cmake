# Checks the Mermaid build that the offline report embeds and copies it to
# OUTPUT: the npm package must be the version pinned in PIN (mermaid.h), the
# file must hash to the pinned integrity value the online page gives the CDN,
# and it must hold nothing that would end or re-open an inline script element,
# so that it could sit in a page as it is (the report packs it; see packed.h). Run with cmake -P by
# internal/report/CMakeLists.txt, with INPUT, PACKAGE, PIN and OUTPUT set.
include(${CMAKE_CURRENT_LIST_DIR}/sri.cmake)

file(READ "${PIN}" pin_text)
string(REGEX MATCH "kMermaidVersion = \"([^\"]+)\"" _ "${pin_text}")
set(version "${CMAKE_MATCH_1}")
string(REGEX MATCH "kMermaidIntegrity =[ \n]*\"([^\"]+)\"" _ "${pin_text}")
set(integrity "${CMAKE_MATCH_1}")
if(version STREQUAL "" OR integrity STREQUAL "")
  message(FATAL_ERROR "${PIN}: kMermaidVersion or kMermaidIntegrity not found")
endif()

file(READ "${PACKAGE}" package_json)
string(JSON installed GET "${package_json}" version)
if(NOT installed STREQUAL version)
  message(FATAL_ERROR "mermaid ${installed} is installed, but the report pins ${version}: "
                      "run npm ci in internal/report/mermaid")
endif()

sri(actual sha384 "${INPUT}")
if(NOT actual STREQUAL integrity)
  message(FATAL_ERROR "${INPUT} hashes to ${actual}, not the pinned ${integrity}")
endif()

file(READ "${INPUT}" script)
string(TOLOWER "${script}" lowered)
foreach(tag "<script" "</script")
  string(FIND "${lowered}" "${tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds \"${tag}\" at byte ${at}: it cannot be inlined in a script element")
  endif()
endforeach()
string(FIND "${script}" "\r" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds a carriage return, which HTML parsing would change")
endif()

# The Makefile generators make no output folders, and the folder made at
# configure time may have been removed from the build folder since.
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${INPUT}" "${OUTPUT}" ONLY_IF_DIFFERENT)
