/*
 * Compares the styled pieces byte for byte with strings built from local macros, so a changed
 * colour, a missing reset or a moved space fails a test. Pieces runs a table of calls and expected
 * results, while LogoLayout splits the banner into lines and checks their styles and their width
 * on screen. The helpers times and columns build repeated glyphs and measure that width.
 */
#include "internal/cli/style.h"

#include <gtest/gtest.h>

#include <string>

namespace corvantis::cli {
namespace {

// Escape sequences spelled out so the expectations read independently of the palette.
#define BLUE "\033[38;5;69m"
// These are macros and not constants so that the compiler can join them with neighbouring
// literals, as in BLUE "[x]" RESET.
#define LBLUE "\033[38;5;75m"
#define CYAN "\033[38;5;80m"
#define GREEN "\033[38;5;78m"
#define YELLOW "\033[38;5;220m"
#define RED "\033[38;5;203m"
#define PURPLE "\033[38;5;141m"
#define GRAY "\033[38;5;245m"
#define DGRAY "\033[38;5;240m"
#define WHITE "\033[38;5;255m"
#define BOLD "\033[1m"
#define DIM "\033[2m"
#define RESET "\033[0m"

std::string times(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Display columns of a line without escape sequences; every glyph used is one column wide.
size_t columns(std::string_view line) {
  // Counts code points, not bytes: "═" takes three bytes in UTF-8 but adds one column, because its
  // two continuation bytes are skipped.
  size_t cols = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // Stops on the 'm' that ends a colour sequence, and the loop's own ++i then steps past it.
    // Other kinds of escape sequence are not understood here.
    if (line[i] == '\033') {
      while (i < line.size() && line[i] != 'm') ++i;
      continue;
    }
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++cols;
  }
  return cols;
}

// The table also pins how case is treated: Severity and ComplexityBadge accept any case, but Badge
// with "Red" falls back to blue. Words outside the known set, such as "critical" and "Extreme",
// cover the gray fallbacks.
TEST(Style, Pieces) {
  // BLUE and DIM merge into one literal before the + applies, which then has a std::string on its
  // right.
  const std::string rule = BLUE DIM + times("━", 76) + RESET;
  struct Case {
    std::string got, want;
  } cases[] = {
      {Divider(), rule},
      {SectionHeader("📊", "Code Analysis"), "\n" BLUE "  📊  " BOLD WHITE "Code Analysis" RESET "\n" + rule},
      {Severity("HIGH"), RED BOLD "●" RESET " " RED "HIGH" RESET},
      {Severity("error"), RED BOLD "●" RESET " " RED "error" RESET},
      {Severity("high"), RED BOLD "●" RESET " " RED "high" RESET},
      {Severity("Warning"), YELLOW BOLD "●" RESET " " YELLOW "Warning" RESET},
      {Severity("MEDIUM"), YELLOW BOLD "●" RESET " " YELLOW "MEDIUM" RESET},
      {Severity("low"), BLUE BOLD "●" RESET " " BLUE "low" RESET},
      {Severity("INFO"), BLUE BOLD "●" RESET " " BLUE "INFO" RESET},
      {Severity("critical"), GRAY "●" RESET " critical"},
      {Badge("3 violations", "red"), RED "[3 violations]" RESET},
      {Badge("3 violations", "Red"), BLUE "[3 violations]" RESET},
      {Badge("x", "gray"), GRAY "[x]" RESET},
      {Badge("x", "green"), GREEN "[x]" RESET},
      {Badge("x", "purple"), PURPLE "[x]" RESET},
      {Badge("x", "yellow"), YELLOW "[x]" RESET},
      {Badge("x", "blue"), BLUE "[x]" RESET},
      {Bullet("item", 0), BLUE "•" RESET " item"},
      {Bullet("item", 2), "    " BLUE "◦" RESET " item"},
      {ComplexityBadge("high"), RED "🔴 High" RESET},
      {ComplexityBadge("HIGH"), RED "🔴 High" RESET},
      {ComplexityBadge("Medium"), YELLOW "🟡 Medium" RESET},
      {ComplexityBadge("low"), GREEN "🟢 Low" RESET},
      {ComplexityBadge("Extreme"), GRAY "⚪ Extreme" RESET},
      {SubHeader("Examples"), "\n" BLUE BOLD "▸ Examples" RESET},
      {Success("done"), GREEN "✓ done" RESET},
      {Warning("careful"), YELLOW "⚠ careful" RESET},
      {Number(-42), LBLUE BOLD "-42" RESET},
      {KeyValue("Files", "3"), GRAY "Files:" RESET " 3"},
      {Code("corvantis"), CYAN "corvantis" RESET},
      {Muted("note"), GRAY "note" RESET},
      {Highlight("Analyze"), BLUE BOLD "Analyze" RESET},
      {Info("Website:"), BLUE "● Website:" RESET},
      {Footer(), "\n" + rule +
                     "\n" BLUE "  " BOLD "◈ Corvantis" RESET " " GRAY "— AI-Powered Static Analysis" RESET
                     "\n" GRAY "  " DIM "https://corvantis.dev" RESET "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Style, LogoLayout) {
  const std::string logo = Logo();
  std::vector<std::string> lines;
  size_t start = 0;
  // start moves past each newline found, so after the loop it marks the end of the last complete
  // line.
  for (size_t nl; (nl = logo.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(logo.substr(start, nl - start));
  }
  // Text after the last newline would not be in lines; it would show up here as start falling
  // short of the size.
  ASSERT_EQ(start, logo.size()) << "every line ends with a newline";
  // One empty line, 3 of frame, one empty, 6 of mark, one empty and 2 of text make 14. The check
  // is an ASSERT because the fixed indexes below would otherwise read past the end.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], BLUE DIM "  ╔" + times("═", 59) + "╗" RESET);
  EXPECT_EQ(lines[2], BLUE DIM "  ║" RESET "  " LBLUE "◈" RESET "  " WHITE BOLD "C O R V A N T I S" RESET +
                          std::string(37, ' ') + BLUE DIM "║" RESET);
  // Both rows measure 2 columns of indent, 2 borders and 59 between them, 63 in all, so the right
  // border lines up.
  EXPECT_EQ(columns(lines[1]), 63u);
  EXPECT_EQ(columns(lines[2]), 63u);
  EXPECT_EQ(lines[3], BLUE DIM "  ╚" + times("═", 59) + "╝" RESET);
  EXPECT_EQ(lines[4], "");
  const char* styles[] = {LBLUE BOLD, LBLUE BOLD, BLUE BOLD, BLUE BOLD, BLUE DIM, GRAY DIM};
  for (int i = 0; i < 6; ++i) {
    const std::string& row = lines[5 + i];
    std::string prefix = std::string(styles[i]) + "       ";
    ASSERT_EQ(row.substr(0, prefix.size()), prefix) << "row " << i;
    EXPECT_TRUE(row.ends_with(RESET)) << "row " << i;
    // Seven spaces of indent and three letters of seven columns make 28; a row of another width
    // would make the letters ragged.
    EXPECT_EQ(columns(row), 28u) << "row " << i;
  }
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[12], GRAY "        AI-Powered Static Analysis for Java" RESET);
  EXPECT_EQ(lines[13], DGRAY "              https://corvantis.dev" RESET);
}

}  // namespace
}  // namespace corvantis::cli
