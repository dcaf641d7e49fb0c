// A file's bytes as the UTF-8 text the lexer reads. Java sources are nearly
// always UTF-8, and those pass through DecodeUTF8 after a look at their first
// bytes, never copied. UTF-16 (what some Windows editors save) and UTF-32 are
// recognised by their byte-order mark, and UTF-16 without one by the NULs that
// ASCII characters leave at every other byte; only those files are converted.
// Other bytes with a NUL near the start are binary and are not read as code.
#pragma once

#include <optional>
#include <string>

namespace corvantis::lexer {

/// The text of a file's bytes as UTF-8; nothing when they are binary (a NUL
/// in the first kBinaryProbe bytes, without the pattern of UTF-16). A UTF-16
/// or UTF-32 byte-order mark is consumed; a UTF-8 one stays, for the lexer
/// reads it as a blank. Unpaired surrogates, code points past U+10FFFF and a
/// trailing partial code unit become U+FFFD.
std::optional<std::string> DecodeSource(std::string bytes);

/// How far a NUL marks a file as binary (git's measure).
inline constexpr size_t kBinaryProbe = 8000;

/// Appends cp in UTF-8; a surrogate or a value past U+10FFFF appends U+FFFD.
void AppendCodePoint(std::string& out, char32_t cp);

}  // namespace corvantis::lexer
