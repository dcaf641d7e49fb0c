/*
 * Builds styled terminal text as plain strings and prints nothing itself. Nearly all pieces go
 * through cat, which joins escape sequences and text; a piece that sets a colour also ends it with
 * Reset, so styles do not leak into what the caller writes next. SectionHeader and Footer embed
 * Divider, so a change to the rule reaches them too.
 */
#include "internal/cli/style.h"

#include <array>

#include "internal/base/settings.h"
#include "internal/base/strings.h"

namespace corvantis::cli {
namespace {

// A count of zero or less gives an empty string; the reserve guards against a negative count
// turning into a huge size_t.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times > 0 ? times : 0));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Adds up the lengths first so that the result is allocated once. The views are read only during
// the call, so temporaries such as repeat(...) may be passed directly.
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  size_t n = 0;
  for (auto p : pieces) n += p.size();
  out.reserve(n);
  for (auto p : pieces) out += p;
  return out;
}

// The mark "CVT" in block letters, seven columns per letter.
constexpr std::array<std::string_view, 6> kMark = {
    " █████╗██╗ ██╗██████╗", "██╔═══╝██║ ██║╚═██╔═╝", "██║    ██║ ██║  ██║  ",
    "██║    ╚████╔╝  ██║  ", "╚█████╗ ╚██╔╝   ██║  ", " ╚════╝  ╚═╝    ╚═╝  ",
};

}  // namespace

std::string Logo() {
  // The frame is 59 columns wide inside, and the title row has to match: 2 spaces, the sign, 2
  // spaces, 17 columns of spaced letters and 37 spaces make 59.
  const std::string frame = repeat("═", 59);
  const std::array<std::string, 6> rowStyle = {
      cat({LightBlue, Bold}), cat({LightBlue, Bold}), cat({Blue, Bold}),
      cat({Blue, Bold}),      cat({Blue, Dim}),       cat({Gray, Dim}),
  };
  std::string out = "\n";
  out += cat({Blue, Dim, "  ╔", frame, "╗", Reset, "\n"});
  out += cat({Blue, Dim, "  ║", Reset, "  ", LightBlue, "◈", Reset, "  ", White, Bold, "C O R V A N T I S",
              Reset, std::string(37, ' '), Blue, Dim, "║", Reset, "\n"});
  out += cat({Blue, Dim, "  ╚", frame, "╝", Reset, "\n"});
  out += "\n";
  // Row i of the mark takes rowStyle[i], so both arrays need the same length; the styles run from
  // light and bold at the top to dim gray at the bottom.
  for (size_t i = 0; i < kMark.size(); ++i) {
    out += cat({rowStyle[i], "       ", kMark[i], Reset, "\n"});
  }
  out += "\n";
  out += cat({Gray, "        AI-Powered Static Analysis for Java", Reset, "\n"});
  out += cat({DarkGray, "              ", settings::kWebsiteURL, Reset, "\n"});
  return out;
}

std::string SectionHeader(std::string_view icon, std::string_view title) {
  // White replaces the blue of the icon while Bold stays in force for the title.
  return cat({"\n", Blue, "  ", icon, "  ", Bold, White, title, Reset, "\n", Divider()});
}

// Case is ignored for choosing the colour only; the label is printed as it was given. An unknown
// label gets a gray dot and stays uncoloured itself.
std::string Severity(std::string_view label) {
  const std::string key = base::ToUpperASCII(label);
  std::string_view color;
  if (key == "HIGH" || key == "ERROR") {
    color = Red;
  } else if (key == "MEDIUM" || key == "WARNING") {
    color = Yellow;
  } else if (key == "LOW" || key == "INFO") {
    color = Blue;
  } else {
    return cat({Gray, "●", Reset, " ", label});
  }
  return cat({color, Bold, "●", Reset, " ", color, label, Reset});
}

std::string Badge(std::string_view text, std::string_view color) {
  std::string_view c = Blue;
  if (color == "red")
    c = Red;
  else if (color == "gray")
    c = Gray;
  else if (color == "green")
    c = Green;
  else if (color == "purple")
    c = Purple;
  else if (color == "yellow")
    c = Yellow;
  return cat({c, "[", text, "]", Reset});
}

std::string Bullet(std::string_view text, int level) {
  // Each level indents by two spaces, so level 2 gives four; a negative level looks like level 0.
  return cat({repeat("  ", level), Blue, level < 1 ? "•" : "◦", Reset, " ", text});
}

std::string ComplexityBadge(std::string_view level) {
  // A known level is printed in fixed spelling, so "HIGH" becomes "High"; an unknown one keeps the
  // caller's.
  const std::string key = base::ToLowerASCII(level);
  if (key == "high") return cat({Red, "🔴 High", Reset});
  if (key == "medium") return cat({Yellow, "🟡 Medium", Reset});
  if (key == "low") return cat({Green, "🟢 Low", Reset});
  return cat({Gray, "⚪ ", level, Reset});
}

std::string Footer() {
  // Reset drops bold along with the colour, so Gray is set anew for the words after the product
  // mark.
  return cat({"\n", Divider(), "\n", Blue, "  ", Bold, "◈ Corvantis", Reset, " ", Gray,
              "— AI-Powered Static Analysis", Reset, "\n", Gray, "  ", Dim, settings::kWebsiteURL, Reset,
              "\n"});
}

std::string SubHeader(std::string_view words) { return cat({"\n", Blue, Bold, "▸ ", words, Reset}); }
std::string Success(std::string_view text) { return cat({Green, "✓ ", text, Reset}); }
std::string Warning(std::string_view text) { return cat({Yellow, "⚠ ", text, Reset}); }
std::string Number(int64_t n) { return cat({LightBlue, Bold, std::to_string(n), Reset}); }
std::string KeyValue(std::string_view label, std::string_view value) {
  return cat({Gray, label, ":", Reset, " ", value});
}
std::string Code(std::string_view text) { return cat({Cyan, text, Reset}); }
std::string Muted(std::string_view text) { return cat({Gray, text, Reset}); }
std::string Highlight(std::string_view text) { return cat({Blue, Bold, text, Reset}); }
std::string Info(std::string_view text) { return cat({Blue, "● ", text, Reset}); }
std::string Divider() { return cat({Blue, Dim, repeat("━", 76), Reset}); }

}  // namespace corvantis::cli
