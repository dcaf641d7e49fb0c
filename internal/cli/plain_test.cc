// Escapes come out of the text whole, however the writes split them.
#include "internal/cli/plain.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace corvantis::cli {
namespace {

TEST(PlainStream, DropsEveryEscapeAndKeepsTheText) {
  const std::pair<std::string, std::string> cases[] = {
      {"\033[38;5;78m✓ Written\033[0m\n", "✓ Written\n"},
      {"a\033]0;title\abc", "abc"},  // a window title, ended by BEL
      {"a\033]8;;x\033\\b", "ab"},   // a link, ended by ESC backslash
      {"a\033cb", "ab"},             // a two-byte escape
      {"\033[1m\033[2m", ""},
      {"plain ü text", "plain ü text"},
      {"cut \033[3", "cut "},  // an unfinished sequence at the end
  };
  for (const auto& [in, want] : cases) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, in.size() + 1}) {
      std::ostringstream target;
      PlainStream plain(target);
      for (size_t at = 0; at < in.size(); at += piece) plain << in.substr(at, piece);
      plain.flush();
      EXPECT_EQ(target.str(), want) << piece << ": " << in;
    }
  }
}

}  // namespace
}  // namespace corvantis::cli
