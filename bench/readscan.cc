// The floor any analysis of a corpus stands on: walk the tree, read every
// .java file and look at each byte once (count lines), on as many threads as
// the analyzer uses. The process benchmark reports the analyzer's time as a
// multiple of this.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: readscan DIR [THREADS]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(argv[1], fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file() && it->path().extension() == ".java") files.push_back(it->path().string());
  }
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::stoi(argv[2]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  std::atomic<size_t> next{0};
  std::atomic<size_t> lines{0}, bytes{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      std::string buf;
      size_t myLines = 0, myBytes = 0;
      for (size_t i; (i = next.fetch_add(1)) < files.size();) {
        std::ifstream in(files[i], std::ios::binary);
        buf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        myLines += static_cast<size_t>(std::count(buf.begin(), buf.end(), '\n'));
        myBytes += buf.size();
      }
      lines += myLines;
      bytes += myBytes;
    });
  }
  for (auto& t : pool) t.join();
  std::printf("%zu files, %zu lines, %zu bytes\n", files.size(), lines.load(), bytes.load());
  return 0;
}
