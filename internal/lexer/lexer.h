// A tolerant Java tokenizer: it never fails. Whatever it does not recognise
// becomes an ILLEGAL token. Comments go to a list of their own, so the parser
// and the marking passes read code only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/lexer/token.h"

namespace corvantis::lexer {

/// Replaces every byte that does not start a valid UTF-8 sequence with U+FFFD.
/// Valid input comes back unchanged without a copy.
std::string DecodeUTF8(std::string bytes);

/// Java ends a line with LF, CR or CRLF. A lone CR becomes LF in place, so
/// that every line count downstream (tokens, duplicate blocks) sees one kind.
void NormalizeLineEnds(std::string& text);

/// The code tokens of one file, ending with one EOF token; its comments go to
/// comments (cleared first) when given and are dropped otherwise. Token
/// values view text, which must outlive the lists. The list is built in
/// reuse, whose contents are dropped but whose memory is kept: a worker that
/// hands back its last list never faults in new pages for the next file.
std::vector<Token> Tokenize(std::string_view text, std::vector<Token> reuse = {},
                            std::vector<Token>* comments = nullptr);

}  // namespace corvantis::lexer
