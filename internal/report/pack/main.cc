// corvantis_pack IN OUT: writes IN packed as the HTML page carries its data
// (packed.h). The build packs the offline page's diagram library with it
// once, rather than every run deflating the same 3.5 MB again.
#include <cstdio>
#include <string>

#include "internal/base/fs.h"
#include "internal/report/packed.h"

int main(int argc, char** argv) {
  using namespace corvantis;
  if (argc != 3) {
    std::fprintf(stderr, "usage: corvantis_pack IN OUT\n");
    return 2;
  }
  auto text = base::ReadFile(argv[1]);
  if (!text) {
    std::fprintf(stderr, "corvantis_pack: %s\n", text.error().message.c_str());
    return 1;
  }
  auto written = base::WriteFileStreamed(argv[2], 0644, [&](base::OutBuffer& out) {
    report::WritePacked(out, [&](base::OutBuffer& plain) { plain.Write(*text); });
  });
  if (!written) {
    std::fprintf(stderr, "corvantis_pack: %s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
