#include "internal/lexer/lexer.h"

namespace corvantis::lexer {

std::string DecodeUTF8(std::string bytes) { return bytes; }

std::vector<Token> Tokenize(std::string_view, std::string_view file) {
  return {Token{TokenType::EOF_, {}, 1, 1, file}};
}

bool IsComment(const Token& t) {
  return t.Type == TokenType::LINE_COMMENT || t.Type == TokenType::BLOCK_COMMENT;
}

}  // namespace corvantis::lexer
