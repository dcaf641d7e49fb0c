#include "internal/parser/body.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// Which construct an open "(" or "{" belongs to. Braces and parentheses share
// one stack, so a lambda inside an anonymous class inside a lambda costs one
// entry per level and no recursion.
enum class Frame : uint8_t {
  Block,      // code: a method body, a block, a lambda body, an initialiser
  ClassBody,  // an anonymous or local class: its members are not locals
  Parens,     // any other "(": a call, a condition, a for header, a cast
  NewArgs,    // the arguments of `new Foo(...)`, which may open a class body
  Header,     // a catch clause, a resource list or a record header
};

struct Open {
  Frame kind;
  bool inClass;         // the nearest enclosing brace is a class body
  uint32_t firstLocal;  // LocalVars.size() when it opened
  uint32_t firstBare;   // bare_.size() when it opened
  uint32_t brace;       // index of the nearest brace frame, itself for a brace
};

// Real code nests a few dozen levels; a file of nothing but "{" would
// otherwise keep a frame per byte. Levels past this are counted, not kept.
constexpr size_t kMaxOpen = size_t{1} << 16;

bool isPrimitive(T t) {
  switch (t) {
    case T::BOOLEAN:
    case T::BYTE:
    case T::SHORT:
    case T::INT:
    case T::LONG:
    case T::FLOAT:
    case T::DOUBLE:
    case T::CHAR:
    case T::VAR:
      return true;
    default:
      return false;
  }
}

class BodyParser {
 public:
  BodyParser(Reader& r, ast::MethodBody& body, const std::vector<ast::Param>& params)
      : r_(r), body_(body), types_(body.TypeRefs), fields_(body.ReferencedFields), calls_(body.Calls) {
    for (const auto& p : params) ++hidden_[p.Name];
  }

  int64_t run() {
    int64_t open = r_.cur().Line;
    body_.FirstToken = r_.pos();
    r_.expect(T::LBRACE);
    stack_.push_back({Frame::Block, false, 0, 0, 0});
    for (;;) {
      const lexer::Token& t = r_.cur();
      if (t.Type == T::EOF_) {
        body_.Lines = t.Line - open + 1;
        body_.LastToken = r_.pos();
        return t.Line;
      }
      if (t.Type == T::RBRACE) {
        body_.LastToken = r_.pos();
        r_.advance();
        if (closeBrace()) {
          body_.Lines = t.Line - open + 1;
          return t.Line;
        }
        continue;
      }
      if (t.Type == T::LBRACE) {
        openBrace();
        add(ast::StatementKind::Block, t.Line);
        r_.advance();
        continue;
      }
      parseStatement();
    }
  }

  std::vector<std::string> bareNames() const {
    std::vector<std::string> out;
    UniqueNames unique(out);
    for (uint32_t at : bare_) unique.add(r_.token(at).Value());
    return out;
  }

 private:
  void add(ast::StatementKind kind, int64_t line) {
    body_.Statements.push_back(ast::Statement{kind, static_cast<int32_t>(line)});
  }

  bool inClass() const { return stack_.back().inClass; }

  void openBrace() {
    bool classBody = pendingClass_ || afterNewArgs_;
    pendingClass_ = false;
    pendingNew_ = false;
    afterNewArgs_ = false;
    if (stack_.size() >= kMaxOpen) {
      ++excess_;
      return;
    }
    stack_.push_back({classBody ? Frame::ClassBody : Frame::Block, classBody, size32(body_.LocalVars.size()),
                      size32(bare_.size()), size32(stack_.size())});
  }

  static uint32_t size32(size_t n) { return static_cast<uint32_t>(n); }

  // A statement's declarators end with the frame it was in.
  void pop() {
    stack_.pop_back();
    if (declarators_ > stack_.size()) declarators_ = 0;
    if (genericStatement_ > stack_.size()) genericStatement_ = 0;
  }

  // Pops up to and including the nearest brace; true when that was the body's own.
  bool closeBrace() {
    if (excess_ > 0) {
      --excess_;
      return false;
    }
    while (stack_.size() > 1) {
      Frame kind = stack_.back().kind;
      pop();
      if (kind == Frame::Block || kind == Frame::ClassBody) {
        unhide();
        return false;
      }
    }
    return true;
  }

  void openParen() {
    const lexer::Token& before = r_.prev();
    Frame kind = Frame::Parens;
    if (before.Type == T::CATCH || before.Type == T::TRY || pendingClass_) {
      kind = Frame::Header;
    } else if (pendingNew_ && (before.Type == T::IDENT || isGenericClose(before.Type))) {
      kind = Frame::NewArgs;
    }
    pendingNew_ = false;
    if (stack_.size() >= kMaxOpen) {
      ++excess_;
      return;
    }
    stack_.push_back(
        {kind, inClass(), size32(body_.LocalVars.size()), size32(bare_.size()), stack_.back().brace});
  }

  // A ")" closes only a parenthesis; a stray one inside braces is left alone.
  void closeParen() {
    if (excess_ > 0) {
      --excess_;
      return;
    }
    const Open top = stack_.back();
    if (top.kind == Frame::Block || top.kind == Frame::ClassBody) return;
    pop();
    afterNewArgs_ = top.kind == Frame::NewArgs && r_.peek().Type == T::LBRACE;
    if (r_.peek().Type != T::ARROW) return;
    // Typed lambda parameters were taken for locals and bare names on the way in.
    for (size_t i = top.firstLocal; i < body_.LocalVars.size(); ++i) hide(body_.LocalVars[i].Name);
    body_.LocalVars.resize(top.firstLocal);
    for (size_t i = top.firstBare; i < bare_.size(); ++i) hide(r_.token(bare_[i]).Value());
    bare_.resize(top.firstBare);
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
    return before.Type != T::IDENT || before.Value().empty() ||
           !(before.Value()[0] >= 'a' && before.Value()[0] <= 'z');
  }

  void collectBodyRefs(const lexer::Token& t) {
    if (t.Type != T::RPAREN) afterNewArgs_ = false;
    switch (t.Type) {
      case T::IDENT:
        collectName(t);
        return;
      case T::THIS:
        // this.name( calls a method that may share a field's name.
        if (r_.peek(1).Type == T::DOT && isName(r_.peek(2))) {
          if (r_.peek(3).Type == T::LPAREN) {
            calls_.add(r_.peek(2).Value());
          } else {
            fields_.add(r_.peek(2).Value());
          }
        }
        return;
      case T::NEW:
        pendingNew_ = true;
        return;
      case T::LBRACKET:
        pendingNew_ = false;
        return;
      case T::SEMICOLON:
        pendingNew_ = false;
        declarators_ = 0;
        genericStatement_ = 0;
        return;
      case T::COMMA:
        nextDeclarator();
        return;
      case T::ASSIGN:
        genericStatement_ = 0;
        return;
      case T::LT:
        declareTypeParams();
        return;
      case T::CLASS:
      case T::INTERFACE:
      case T::ENUM:
        // Foo.class is a literal, not a declaration.
        if (r_.prev().Type != T::DOT) pendingClass_ = true;
        return;
      case T::RECORD:
        if (r_.peek().Type == T::IDENT) {
          pendingClass_ = true;
          return;
        }
        collectName(t);
        return;
      case T::VAR:
        if (isName(r_.peek())) {
          declare(r_.peek().Value());
          addLocal(r_.pos() + 1, t.Value());
        } else {
          collectName(t);
        }
        return;
      case T::YIELD:
      case T::SEALED:
      case T::PERMITS:
        if (contextualName(t)) collectName(t);
        return;
      case T::LPAREN:
        openParen();
        return;
      case T::RPAREN:
        closeParen();
        return;
      default:
        // `int size()` declares a method of a local or anonymous class.
        if (isPrimitive(t.Type) && isName(r_.peek()) && r_.peek(2).Type != T::LPAREN) {
          declare(r_.peek().Value());
          addLocal(r_.pos() + 1, t.Value());
        }
        return;
    }
  }

  // Whether a word that is a keyword only in some places (`var x`, `yield
  // v;`, `sealed class`, `permits A`) stands here as a plain name, such as a
  // field called `var` or `yield`: it is followed by nothing a name could be.
  bool contextualName(const lexer::Token& t) const {
    const T next = r_.peek().Type;
    switch (t.Type) {
      case T::PERMITS:
        return !isName(r_.peek());
      case T::SEALED:
        return !isName(r_.peek()) && next != T::CLASS && next != T::INTERFACE && !isModifier(next);
      case T::YIELD:
        // `yield x;` in a switch expression starts its statement; a field
        // named yield can still be assigned or read in one.
        return !(startsStatement(r_.prev()) || r_.prev().Type == T::COLON || r_.prev().Type == T::ARROW) ||
               next == T::ASSIGN || next == T::DOT || next == T::LBRACKET || next == T::SEMICOLON;
      default:
        return true;
    }
  }

  void collectName(const lexer::Token& t) {
    const lexer::Token& before = r_.prev();
    const lexer::Token& next = r_.peek();
    if (namesType(t)) types_.add(t.Value());
    if (isName(next) && before.Type != T::AT) {
      // `Type name(` declares a method of a local or anonymous class.
      if (r_.peek(2).Type == T::LPAREN) return;
      declare(next.Value());
      addLocal(r_.pos() + 1, t.Value());
      return;
    }
    if (before.Type == T::DOT || before.Type == T::DOUBLE_COLON || before.Type == T::AT) return;
    if (next.Type == T::LPAREN) {
      // `new Foo(` builds; `void run(` declares a method of a local class.
      if (before.Type != T::NEW && before.Type != T::VOID && !isPrimitive(before.Type)) calls_.add(t.Value());
      return;
    }
    if (declaredHere(before, next)) {
      declare(t.Value());
      // `List<String> names`, `String[] parts`; a lambda's parameter is none.
      if (next.Type != T::ARROW) {
        std::string type = typeBefore(r_.pos());
        if (!type.empty()) addLocal(r_.pos(), type);
      }
      return;
    }
    if (next.Type == T::LT && startsStatement(before)) genericStatement_ = stack_.size();
    if (!hidden_.contains(t.Value())) bare_.push_back(size32(r_.pos()));
  }

  // Whether a capitalised name in a body names a type the method depends on.
  // Locals and parameters may be capitalised too (`byte[] D`); a capitalised
  // name called without `new` is a method; and a name spelled without lower
  // case is a constant unless it stands where only a type can (`URL u`,
  // `VM.isBooted()`, `new URI(...)`, `List<UUID>`). Declared type parameters
  // are hidden like locals.
  bool namesType(const lexer::Token& t) const {
    std::string_view name = t.Value();
    if (name.empty() || name[0] < 'A' || name[0] > 'Z' || isMember()) return false;
    if (hidden_.contains(name)) return false;
    const lexer::Token& before = r_.prev();
    const lexer::Token& next = r_.peek();
    if (declaredHere(before, next)) return false;
    if (follows(T::AT) || follows(T::NEW)) return true;
    if (next.Type == T::LPAREN) return false;
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return true;
    if (name.size() == 1) return true;  // a type parameter or a one-letter type, never a constant alone
    switch (next.Type) {
      case T::IDENT:
      case T::DOT:
      case T::DOUBLE_COLON:
      case T::ELLIPSIS:
        return true;
      case T::LBRACKET:
        return r_.peek(2).Type == T::RBRACKET;
      default:
        break;
    }
    switch (before.Type) {
      case T::INSTANCEOF:
      case T::EXTENDS:
      case T::IMPLEMENTS:
      case T::THROWS:
        return true;
      case T::LT:
        return isGenericClose(next.Type) || next.Type == T::COMMA;
      case T::COMMA:
        return isGenericClose(next.Type);
      default:
        return false;
    }
  }

  // Whether the current name, or the qualified name it ends, follows `word`.
  bool follows(T word) const {
    size_t back = 1;
    while (r_.behind(back).Type == T::DOT && r_.behind(back + 1).Type == T::IDENT) back += 2;
    return r_.behind(back).Type == word;
  }

  static bool isGenericClose(T t) { return t == T::GT || t == T::SHR || t == T::USHR; }

  static bool startsStatement(const lexer::Token& before) {
    return before.Type == T::SEMICOLON || before.Type == T::LBRACE || before.Type == T::RBRACE ||
           before.Type == T::FINAL || before.Type == T::EOF_;
  }

  // A name declared in a header (for, catch, lambda parameters) lives on in
  // the block that follows, so every declaration lasts until the nearest
  // enclosing brace closes.
  void hide(std::string_view name) {
    auto [it, fresh] = hidden_.try_emplace(std::string(name), 0);
    ++it->second;
    scoped_.emplace_back(it->first, stack_.back().brace);
  }

  void unhide() {
    while (!scoped_.empty() && scoped_.back().second >= stack_.size()) {
      auto it = hidden_.find(scoped_.back().first);
      if (--it->second == 0) hidden_.erase(it);
      scoped_.pop_back();
    }
  }

  // A name right after an array or generic type is declared, not read:
  // `Foo[] items = ...`, `Map<K, List<V>> items = ...`, `for (Map<K, V> m :
  // maps)`, and `List<Foo> items;` in a statement that began with the type.
  // A lambda parameter is declared too.
  bool declaredHere(const lexer::Token& before, const lexer::Token& next) const {
    if (next.Type == T::ARROW) return true;
    if (before.Type == T::RBRACKET) return next.Type != T::LBRACKET;
    if (!isGenericClose(before.Type)) return false;
    if (next.Type == T::ASSIGN || next.Type == T::COLON) return true;
    return genericStatement_ == stack_.size() && (next.Type == T::SEMICOLON || next.Type == T::COMMA);
  }

  // Declares a local or parameter name; a comma at this level then declares
  // the next one of the same statement (`int a = 0, b;`).
  void declare(std::string_view name) {
    hide(name);
    declarators_ = stack_.size();
    declaredType_.clear();
  }

  // Records the local variable whose name is the token at namePos. Catch
  // parameters, resources and the members of local and anonymous classes are
  // no locals of this body; lambda parameters are taken back when the
  // arrow shows them.
  void addLocal(size_t namePos, std::string_view type) {
    if (inClass() || stack_.back().kind == Frame::Header) return;
    const lexer::Token& name = r_.token(namePos);
    body_.LocalVars.push_back(
        ast::LocalVar{std::string(name.Value()), std::string(type), name.Line, false, namePos});
    declaredType_ = type;
  }

  // After `Type a = x,` the name that follows is another declarator.
  void nextDeclarator() {
    if (declarators_ != stack_.size() || !isName(r_.peek())) return;
    T after = r_.peek(2).Type;
    if (after == T::ASSIGN || after == T::COMMA || after == T::SEMICOLON || after == T::LBRACKET) {
      hide(r_.peek().Value());
      if (!declaredType_.empty()) {
        std::string type = std::move(declaredType_);
        addLocal(r_.pos() + 1, type);
      }
    }
  }

  // The text of the generic or array type that ends right before the name
  // at namePos (`Map<K, List<V>>`, `String[][]`, `java.util.List<T>`), or
  // empty when the tokens there are no such type. Looks back a bounded way,
  // never past the body.
  std::string typeBefore(size_t namePos) const {
    const size_t floor = body_.FirstToken;
    const size_t limit = namePos > floor + kTypeLookback ? namePos - kTypeLookback : floor;
    auto type = [&](size_t at) { return at >= limit && at < namePos ? r_.token(at).Type : T::EOF_; };
    size_t k = namePos - 1;
    bool shaped = false;
    while (type(k) == T::RBRACKET && type(k - 1) == T::LBRACKET && k >= limit + 2) {
      k -= 2;
      shaped = true;
    }
    if (isGenericClose(type(k))) {
      int depth = 0;
      for (;; --k) {
        const T at = type(k);
        if (at == T::GT)
          depth += 1;
        else if (at == T::SHR)
          depth += 2;
        else if (at == T::USHR)
          depth += 3;
        else if (at == T::LT)
          depth -= 1;
        else if (at == T::EOF_ || at == T::SEMICOLON || at == T::LBRACE || at == T::RBRACE)
          return {};
        if (depth == 0 || k == limit) break;
      }
      if (depth != 0 || k == limit) return {};
      --k;
      shaped = true;
    }
    if (!shaped || !isName(r_.token(k)) || k < limit) return {};
    while (k >= limit + 2 && type(k - 1) == T::DOT && isName(r_.token(k - 2))) k -= 2;
    std::string text;
    T prior = T::EOF_;
    for (size_t at = k; at < namePos; ++at) {
      const lexer::Token& tok = r_.token(at);
      if (isWord(prior) && isWord(tok.Type)) text += ' ';
      text.append(tok.Value());
      prior = tok.Type;
    }
    return text;
  }

  // Words a type's text keeps apart with a space: `? extends Foo`.
  static bool isWord(T t) { return t == T::QUESTION || t == T::EXTENDS || t == T::SUPER || t == T::IDENT; }

  // `<T, U extends Foo<T>>` before a method of a local or anonymous class (or
  // after a local class's name) declares type parameters, which are no
  // dependencies; they stay hidden until the enclosing block closes.
  void declareTypeParams() {
    const T before = r_.prev().Type;
    const bool member = inClass() && (before == T::LBRACE || before == T::RBRACE || before == T::SEMICOLON ||
                                      isModifier(before));
    const T keyword = r_.behind(2).Type;
    const bool localClass = pendingClass_ && before == T::IDENT &&
                            (keyword == T::CLASS || keyword == T::INTERFACE || keyword == T::RECORD);
    if (!member && !localClass) return;
    int depth = 1;
    for (size_t k = 1; depth > 0 && k <= kTypeParamLookahead; ++k) {
      const lexer::Token& tok = r_.peek(k);
      const T prior = r_.peek(k - 1).Type;
      if (tok.Type == T::IDENT && depth == 1 && (prior == T::LT || prior == T::COMMA)) hide(tok.Value());
      if (tok.Type == T::LT) ++depth;
      if (tok.Type == T::GT) --depth;
      if (tok.Type == T::SHR) depth -= 2;
      if (tok.Type == T::USHR) depth -= 3;
      if (tok.Type == T::LPAREN || tok.Type == T::LBRACE || tok.Type == T::SEMICOLON || tok.Type == T::EOF_) {
        return;
      }
    }
  }

  static bool isModifier(T t) {
    switch (t) {
      case T::PUBLIC:
      case T::PROTECTED:
      case T::PRIVATE:
      case T::STATIC:
      case T::FINAL:
      case T::ABSTRACT:
      case T::SYNCHRONIZED:
      case T::NATIVE:
      case T::DEFAULT:
        return true;
      default:
        return false;
    }
  }

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Reader& r_;
  ast::MethodBody& body_;
  UniqueNames types_;
  UniqueNames fields_;
  UniqueNames calls_;
  std::vector<Open> stack_;
  size_t excess_ = 0;           // levels opened past kMaxOpen, still open
  std::vector<uint32_t> bare_;  // positions of names read bare, in order
  // Parameters and the locals in reach, with how many declarations hide each
  // name; scoped_ lists the locals with the frame they end with, in order.
  std::unordered_map<std::string, int, Hash, std::equal_to<>> hidden_;
  std::vector<std::pair<std::string, size_t>> scoped_;
  bool pendingNew_ = false;    // after `new`, until its "(" or "["
  bool pendingClass_ = false;  // after `class Name`, until its "{"
  bool afterNewArgs_ = false;  // just closed the arguments of `new Foo(...)`
  // The stack depth at which a comma declares the next name, or 0.
  size_t declarators_ = 0;
  // The stack depth of a statement that began with a generic type, or 0.
  size_t genericStatement_ = 0;
  // How far `<...>` is read for type parameters; they are short, and a stray
  // "<" must not cost a scan of the rest of the body.
  static constexpr size_t kTypeParamLookahead = 64;
  // How far back a local's generic or array type is read, for the same reason.
  static constexpr size_t kTypeLookback = 128;
  // The type of the statement's last local, for its further declarators.
  std::string declaredType_;
};

}  // namespace

ParsedBody parseMethodBody(Reader& r, const std::vector<ast::Param>& params) {
  ParsedBody out;
  BodyParser parser(r, out.Body, params);
  out.EndLine = parser.run();
  out.BareNames = parser.bareNames();
  return out;
}

}  // namespace corvantis::parser
