#include <iostream>

#include "cmd/root.h"

#ifdef CORVANTIS_JEMALLOC
// jemalloc reads its options from this symbol before the first allocation.
// Huge pages where the system allows them on request (the default "madvise"
// setting); the arenas are never returned early, since the process releases
// its memory at exit anyway.
extern "C" {
const char* malloc_conf = "thp:always,metadata_thp:auto,retain:true";
}
#endif

int main(int argc, char** argv) { return corvantis::cmd::Run(argc, argv, std::cout, std::cerr); }
