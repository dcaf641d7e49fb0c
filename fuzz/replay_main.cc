// Replays saved fuzz inputs through a fuzz target without libFuzzer, so that
// the corpus runs as an ordinary test in every build. It knows the target only
// by the entry points libFuzzer calls, never by what the target does.
//
// Usage: fuzz_replay PATH...   (files, or folders whose files are replayed)
// A failing input aborts the process; the name printed last is its file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a fuzz target, as it is for libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// A buffer of exactly the input's size, as libFuzzer passes, so that the
// sanitizers catch a read one byte past the end.
int replay(const std::string& bytes) {
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  return LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

bool collect(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (ec) return false;
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
  }
  if (!fs::is_regular_file(path, ec)) return false;
  inputs.push_back(path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], inputs)) {
      std::cerr << "fuzz_replay: cannot read " << argv[i] << "\n";
      return 2;
    }
  }
  // An emptied or moved corpus must not pass as a clean replay.
  if (inputs.empty()) {
    std::cerr << "fuzz_replay: no inputs (usage: fuzz_replay FILE_OR_FOLDER...)\n";
    return 2;
  }
  // libFuzzer always tries the empty input first.
  std::cerr << "(empty input)\n";
  replay("");
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
      std::cerr << "fuzz_replay: cannot read " << path.string() << "\n";
      return 2;
    }
    std::cerr << path.string() << "\n";
    replay(bytes);
  }
  std::cout << inputs.size() << " inputs replayed\n";
  return 0;
}
