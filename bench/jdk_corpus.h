// The JDK's own sources, loaded once into memory for the front-end benchmarks.
// bench/jdk.sh installs and unpacks them; CORVANTIS_JDK_SRC overrides where.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "internal/lexer/lexer.h"

namespace corvantis::bench {

struct SourceFile {
  std::string path;
  std::string text;  // decoded
};

struct Corpus {
  std::vector<SourceFile> files;
  int64_t bytes = 0;
};

inline std::string corpusDir() {
  if (const char* env = std::getenv("CORVANTIS_JDK_SRC")) return env;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base =
      cache != nullptr ? cache : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.cache";
  return base + "/corvantis/jdk17-src";
}

/// Every .java file under the corpus directory, in path order; empty when
/// the directory is missing.
inline const Corpus& JDK() {
  static const Corpus corpus = [] {
    Corpus c;
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(corpusDir(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".java") paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      SourceFile f{p.string(), lexer::DecodeUTF8(std::move(ss).str())};
      c.bytes += static_cast<int64_t>(f.text.size());
      c.files.push_back(std::move(f));
    }
    return c;
  }();
  return corpus;
}

}  // namespace corvantis::bench
