// The terminal palette and the styled pieces every command and report builds
// from. Colour is always on: nothing here looks at the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvantis::cli {

// 256-colour escape sequences.
inline constexpr std::string_view Blue = "\033[38;5;69m";
inline constexpr std::string_view LightBlue = "\033[38;5;75m";
inline constexpr std::string_view Cyan = "\033[38;5;80m";
inline constexpr std::string_view Green = "\033[38;5;78m";
inline constexpr std::string_view Yellow = "\033[38;5;220m";
inline constexpr std::string_view Red = "\033[38;5;203m";
inline constexpr std::string_view Purple = "\033[38;5;141m";
inline constexpr std::string_view Gray = "\033[38;5;245m";
inline constexpr std::string_view DarkGray = "\033[38;5;240m";
inline constexpr std::string_view White = "\033[38;5;255m";
inline constexpr std::string_view Bold = "\033[1m";
inline constexpr std::string_view Dim = "\033[2m";
inline constexpr std::string_view Reset = "\033[0m";

/// The start-up banner: framed product name, block-letter mark, tag line, address.
std::string Logo();
/// A newline, the icon and the bold title, a newline and the rule; no trailing newline.
std::string SectionHeader(std::string_view icon, std::string_view title);
/// A coloured dot and label; HIGH/ERROR red, MEDIUM/WARNING yellow, LOW/INFO blue.
std::string Severity(std::string_view label);
/// "[text]" in the named colour (exact names; anything else is blue).
std::string Badge(std::string_view text, std::string_view color);
/// An indented bullet: "•" at level 0, "◦" deeper.
std::string Bullet(std::string_view text, int level);
/// "🔴 High", "🟡 Medium", "🟢 Low", or "⚪ <word>" for anything else.
std::string ComplexityBadge(std::string_view level);
/// The closing rule, product mark and web address.
std::string Footer();

std::string SubHeader(std::string_view words);
std::string Success(std::string_view text);
std::string Warning(std::string_view text);
std::string Number(int64_t n);
std::string KeyValue(std::string_view label, std::string_view value);
std::string Code(std::string_view text);
std::string Muted(std::string_view text);
std::string Highlight(std::string_view text);
std::string Info(std::string_view text);
/// The rule: 76 copies of "━", blue and dim, no newline.
std::string Divider();

}  // namespace corvantis::cli
