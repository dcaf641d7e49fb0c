#include "internal/parser/body.h"

#include <optional>
#include <string_view>
#include <unordered_set>

namespace corvantis::parser {

namespace {

using lexer::TokenType;
using T = TokenType;

/// A name list that keeps each name once in order of first appearance. Names
/// are views of token text, which outlives the parse; a set takes over the
/// membership test once the list grows, so huge bodies stay linear.
class UniqueNames {
 public:
  explicit UniqueNames(std::vector<std::string>& out) : out_(out) {}

  void add(std::string_view name) {
    if (seen_.empty()) {
      for (auto n : views_)
        if (n == name) return;
      views_.push_back(name);
      if (views_.size() > kLinearLimit) seen_.insert(views_.begin(), views_.end());
    } else if (!seen_.insert(name).second) {
      return;
    }
    out_.emplace_back(name);
  }

 private:
  static constexpr size_t kLinearLimit = 16;
  std::vector<std::string>& out_;
  std::vector<std::string_view> views_;
  std::unordered_set<std::string_view> seen_;
};

class BodyParser {
 public:
  BodyParser(Reader& r, ast::MethodBody& body)
      : r_(r), body_(body), types_(body.TypeRefs), fields_(body.ReferencedFields) {}

  int64_t run() {
    int64_t open = r_.cur().Line;
    r_.expect(T::LBRACE);
    int64_t depth = 1;
    for (;;) {
      const lexer::Token& t = r_.cur();
      if (t.Type == T::EOF_) {
        body_.Lines = t.Line - open + 1;
        return t.Line;
      }
      if (t.Type == T::RBRACE) {
        r_.advance();
        if (--depth == 0) {
          body_.Lines = t.Line - open + 1;
          return t.Line;
        }
        continue;
      }
      if (t.Type == T::LBRACE) {
        ++depth;
        add(ast::StatementKind::Block, t.Line);
        r_.advance();
        continue;
      }
      parseStatement();
    }
  }

 private:
  void add(ast::StatementKind kind, int64_t line) {
    body_.Statements.push_back(ast::Statement{kind, line, {}});
  }

  void parseStatement() {
    const lexer::Token& t = r_.cur();
    std::optional<ast::StatementKind> kind;
    switch (t.Type) {
      case T::RETURN:
        kind = ast::StatementKind::Return;
        break;
      case T::IF:
        kind = ast::StatementKind::If;
        break;
      case T::ELSE:
        kind = ast::StatementKind::Else;
        break;
      case T::FOR:
        kind = ast::StatementKind::For;
        break;
      case T::WHILE:
        kind = ast::StatementKind::While;
        break;
      case T::DO:
        kind = ast::StatementKind::Do;
        break;
      case T::SWITCH:
        kind = ast::StatementKind::Switch;
        break;
      case T::CASE:
        kind = ast::StatementKind::Case;
        break;
      case T::THROW:
        kind = ast::StatementKind::Throw;
        break;
      case T::TRY:
        kind = ast::StatementKind::Try;
        break;
      case T::CATCH:
        kind = ast::StatementKind::Catch;
        break;
      case T::AND:
        kind = ast::StatementKind::And;
        break;
      case T::OR:
        kind = ast::StatementKind::Or;
        break;
      case T::QUESTION:
        // A wildcard type argument (List<?>, Map<K, ?>) is no conditional.
        if (r_.prev().Type != T::LT && r_.prev().Type != T::COMMA) kind = ast::StatementKind::Ternary;
        break;
      default:
        collectBodyRefs(t);
        break;
    }
    if (kind) add(*kind, t.Line);
    r_.advance();
    if (t.Type == T::CASE) skipToColon();
  }

  void skipToColon() {
    for (;;) {
      switch (r_.cur().Type) {
        case T::COLON:
          r_.advance();
          return;
        case T::SEMICOLON:
        case T::LBRACE:
        case T::RBRACE:
        case T::EOF_:
          return;
        default:
          r_.advance();
      }
    }
  }

  // A capitalised name after "." names a type only behind a package name
  // (java.util.ArrayList); behind a type or an expression it is a member
  // (RoundingMode.HALF_UP, this.MAX), not a dependency.
  bool isMember() const {
    if (r_.prev().Type != T::DOT) return false;
    const lexer::Token& before = r_.behind(2);
    return before.Type != T::IDENT || before.Value.empty() || !(before.Value[0] >= 'a' && before.Value[0] <= 'z');
  }

  void collectBodyRefs(const lexer::Token& t) {
    if (t.Type == T::IDENT) {
      if (!t.Value.empty() && t.Value[0] >= 'A' && t.Value[0] <= 'Z' && !isMember()) types_.add(t.Value);
      const lexer::Token& next = r_.peek();
      if (next.Type == T::IDENT) {
        types_.add(t.Value);
        body_.LocalVars.push_back(
            ast::LocalVar{std::string(next.Value), std::string(t.Value), t.Line, false});
      }
      return;
    }
    if (t.Type == T::THIS && r_.peek(1).Type == T::DOT && isName(r_.peek(2))) fields_.add(r_.peek(2).Value);
  }

  Reader& r_;
  ast::MethodBody& body_;
  UniqueNames types_;
  UniqueNames fields_;
};

}  // namespace

ParsedBody parseMethodBody(Reader& r) {
  ParsedBody out;
  out.EndLine = BodyParser(r, out.Body).run();
  return out;
}

}  // namespace corvantis::parser
