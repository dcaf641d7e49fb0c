// Small text helpers shared across the tree. Case mapping is ASCII only on
// purpose: keywords, severities and file extensions are ASCII, and a
// locale-dependent mapping would make output depend on the environment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvantis::base {

/// s without the characters of cutset at either end.
std::string_view Trim(std::string_view s, std::string_view cutset);
/// s without blanks (space, tab, line feed, carriage return, vertical tab,
/// form feed) at either end.
std::string_view TrimSpace(std::string_view s);

/// What InertText passes as it is besides printable text.
enum class Keep : uint8_t {
  /// Nothing: a name, a path or a message, which must stay on its one line.
  Nothing,
  /// Tab and line feed: prose and code, shown as the lines they are.
  TabsAndLines,
};

/// s with everything a terminal or a reader could be misled by made visible:
/// C0 controls (tab and line feed too, unless keep says otherwise) and DEL as
/// "\x1b"; C1 controls (U+0080 to U+009F) and the bidirectional controls
/// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which
/// reorder what follows them on screen, as "\u202e"; and each byte that is
/// no part of well-formed UTF-8 as "\xff" (a terminal not in UTF-8 mode reads
/// 0x9B as the 8-bit CSI). For text from outside (analysed code, file names,
/// servers) on its way to a terminal or a text report; text with nothing to
/// escape comes back unchanged.
std::string InertText(std::string_view s, Keep keep = Keep::Nothing);
/// How much of a server's reply an error message shows.
inline constexpr size_t kMaxReplyShown = 300;
/// A server's reply as an error message shows it: at most maxBytes of it, cut
/// on a character boundary and marked with "...", and inert (InertText). A
/// server may answer with megabytes, or with escapes meant for the terminal.
std::string ShownReply(std::string_view reply, size_t maxBytes = kMaxReplyShown);
/// text when it fits in maxBytes; otherwise its first bytes up to a character
/// boundary, "-" and eight hex digits of a hash of the whole, so that two long
/// texts with one beginning stay apart. The result is at most maxBytes + 9.
std::string CutWithHash(std::string_view text, size_t maxBytes);

/// InertText appended to out; text with nothing to escape is appended as it is.
void AppendInert(std::string& out, std::string_view s, Keep keep = Keep::Nothing);

/// s in double quotes, for naming a path or value in a message: quotes and
/// backslashes escaped, the common controls as "\n", "\t" and kin, and
/// everything else as InertText shows it.
std::string Quoted(std::string_view s);

/// Copies of s with ASCII letters mapped; every other byte is kept.
std::string ToLowerASCII(std::string_view s);
std::string ToUpperASCII(std::string_view s);
/// Equality that ignores the case of ASCII letters only.
bool EqualFoldASCII(std::string_view a, std::string_view b);

/// Of candidates, the one closest to name in edit distance (ASCII case
/// ignored), the first of equals; empty when there are none. For naming what
/// a misspelt key or rule was meant to be.
std::string_view Closest(std::string_view name, std::span<const std::string_view> candidates);

/// The last element of a "/"-separated path, trailing slashes ignored:
/// "a/b/" gives "b", "/" stays "/", "" stays "".
std::string_view BaseName(std::string_view path);

/// n in decimal, with "-" for negatives.
std::string Itoa(int64_t n);
/// Itoa's text appended to out, for writers that build large texts.
void AppendInt(std::string& out, int64_t n);
/// bytes in base64 (RFC 4648, standard alphabet) appended to out, with "="
/// padding when pad is set.
void AppendBase64(std::string& out, std::string_view bytes, bool pad = true);

/// x with two decimals truncated towards zero, not rounded: 0.666 gives
/// "0.66", -1.25 "-1.25". A value between -1 and 0 loses its sign (-0.5 gives
/// "0.50"); NaN and the infinities give "NaN", "+Inf" and "-Inf".
std::string Ftoa(double x);

}  // namespace corvantis::base
