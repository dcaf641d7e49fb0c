// The declaration parser. Initialisers, field values, annotation arguments and
// enum constant bodies are skipped by counting brackets; method bodies go to
// the body parser. Nested type declarations are the only recursion, and it is
// bounded: types nested deeper than kMaxTypeDepth keep their header but their
// members are skipped, so no input can exhaust the stack; the first such type
// costs the file one message, for code went unread.
#include "internal/parser/parser.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "internal/base/strings.h"
#include "internal/parser/body.h"
#include "internal/parser/reader.h"

namespace corvantis::parser {

using lexer::Token;
using lexer::TokenType;
using T = TokenType;

const Token Reader::kPastEnd{T::EOF_, {}, 0};

// Only records the problem. The position stays where it is, so the caller resumes at the
// unexpected token.
void Reader::fail(TokenType expected) {
  const Token& t = cur();
  errors_.push_back(fmt::format("expected {}, got {} ({}) at line {}", lexer::String(expected),
                                lexer::String(t.Type), t.Value(), t.Line));
}

// Returns the token that was current on entry, whether it matched or not. A mismatch is not
// consumed: with a ";" missing before "}", the message is recorded and the "}" is still there to
// close the class body.
const Token& Reader::expect(TokenType t) {
  const Token& c = cur();
  if (c.Type == t) {
    advance();
  } else {
    fail(t);
  }
  return c;
}

// Callers read Value() without asking whether the match succeeded, so after a mismatch a
// declaration takes the offending token's text as its name. The message says IDENT, although the
// contextual words of isName pass too.
const Token& Reader::expectName() {
  const Token& c = cur();
  if (isName(c)) {
    advance();
  } else {
    fail(T::IDENT);
  }
  return c;
}

// Java reserves words such as "record" and "var" only in certain places, so each has a token type
// of its own and still has to pass as an ordinary name.
bool isName(const Token& t) {
  switch (t.Type) {
    case T::IDENT:
    case T::RECORD:
    case T::VAR:
    case T::YIELD:
    case T::SEALED:
    case T::PERMITS:
      return true;
    default:
      return false;
  }
}

namespace {

// Compared with depth_, which is 1 inside a top-level type: the 256th level is still read in full
// and the 257th loses its members.
constexpr int kMaxTypeDepth = 256;

// The defaults describe a declaration without modifier words. Nothing rejects contradictions: for
// "public private" the visibility read last wins.
struct Modifiers {
  ast::Visibility visibility = ast::Visibility::Package;
  bool isStatic = false;
  bool isFinal = false;
  bool isAbstract = false;
  bool isDefault = false;
  bool isTransient = false;
  bool isVolatile = false;
};

using Annotations = std::vector<ast::AnnotationUsage>;

bool isClosingAngle(T t) { return t == T::GT || t == T::SHR || t == T::USHR; }
// Valid only for tokens that pass isClosingAngle, since everything other than GT and SHR counts as
// 3. The ">>" that ends List<List<Foo>> is one SHR token and closes two levels.
int closingCount(T t) { return t == T::GT ? 1 : t == T::SHR ? 2 : 3; }

/// "interface" after "@": the lexer always makes that word an identifier.
bool isInterfaceWord(const Token& t) {
  return t.Type == T::INTERFACE || (t.Type == T::IDENT && t.Value() == "interface");
}

// One forward pass over a single Reader. Lookahead that goes further than peek saves pos() and
// returns with seek(). Methods that may find nothing to read leave the position alone, so each
// loop around them needs its own guarantee of progress.
class Parser {
 public:
  // The file name is kept as a view, so its text has to outlive the Parser.
  Parser(std::span<const Token> tokens, std::string_view file) : r_(tokens), file_(file) {}

  // Good for one call per Parser, because the collected errors are moved out at the end.
  ParseOutput Parse() {
    auto unit = std::make_unique<ast::CompilationUnit>();
    unit->File = std::string(file_);
    if (r_.at(T::PACKAGE)) unit->Package = parsePackage();
    while (r_.at(T::IMPORT)) unit->Imports.push_back(parseImport());
    while (!r_.atEOF()) {
      if (auto decl = parseTypeDecl()) {
        unit->Types.push_back(std::move(decl));
      } else {
        // Nothing here starts a type, for instance a stray "}". Stepping over one token without a
        // message keeps the loop moving; without it the same token would be tried forever.
        r_.advance();
      }
    }
    return ParseOutput{std::move(unit), std::move(r_.errors())};
  }

 private:
  const Token& cur() const { return r_.cur(); }
  bool at(T t) const { return r_.at(t); }
  void advance() { r_.advance(); }

  std::string parsePackage() {
    advance();
    std::string name = parseQualifiedName();
    r_.expect(T::SEMICOLON);
    return name;
  }

  std::string parseQualifiedName() {
    std::string name(r_.expectName().Value());
    // A dot is taken only with a name behind it. For "java.util.*" the loop stops before the last
    // dot, which parseImport then needs to recognise the star.
    while (at(T::DOT) && isName(r_.peek())) {
      advance();
      name += '.';
      name += cur().Value();
      advance();
    }
    return name;
  }

  ast::Import parseImport() {
    advance();
    ast::Import imp;
    imp.Line = cur().Line;
    if (at(T::STATIC)) {
      advance();
      imp.IsStatic = true;
    }
    imp.Path = parseQualifiedName();
    // For "java.util.*" the path so far is "java.util"; the suffix is added back, so Path ends in
    // ".*" and IsStar is set as well.
    if (at(T::DOT) && r_.peek().Type == T::STAR) {
      advance();
      advance();
      imp.Path += ".*";
      imp.IsStar = true;
    }
    r_.expect(T::SEMICOLON);
    return imp;
  }

  std::unique_ptr<ast::TypeDecl> parseTypeDecl() {
    Annotations annos = parseAnnotations();
    Modifiers mods = parseModifiers(annos);
    return parseInnerTypeDecl(std::move(annos), mods);
  }

  /// Dispatches on the declaration keyword; nothing when there is none.
  std::unique_ptr<ast::TypeDecl> parseInnerTypeDecl(Annotations annos, const Modifiers& mods) {
    // Covers the whole declaration, including the types nested in it, which come back here through
    // parseMemberList. Every path has to reach the matching decrement, so no case of the switch
    // may return early.
    ++depth_;
    std::unique_ptr<ast::TypeDecl> decl;
    switch (cur().Type) {
      case T::CLASS:
        decl = parseClass(std::move(annos), mods);
        break;
      case T::INTERFACE:
        decl = parseInterface(std::move(annos), mods);
        break;
      case T::ENUM:
        decl = parseEnum(std::move(annos), mods);
        break;
      case T::RECORD:
        decl = parseRecord(std::move(annos), mods);
        break;
      case T::AT:
        if (isInterfaceWord(r_.peek())) {
          // Steps over the "@" only, because startType expects the declaration's keyword as the
          // current token.
          advance();
          decl = parseAnnotationDecl(std::move(annos), mods);
        }
        break;
      default:
        break;
    }
    --depth_;
    return decl;
  }

  // Has to accept exactly the tokens that parseInnerTypeDecl dispatches on. If it said yes to one
  // that is not handled there, nothing would be consumed and parseMemberList would loop on it.
  bool isTypeDecl() const {
    switch (cur().Type) {
      case T::CLASS:
      case T::INTERFACE:
      case T::ENUM:
      case T::RECORD:
        return true;
      case T::AT:
        return isInterfaceWord(r_.peek());
      default:
        return false;
    }
  }

  Annotations parseAnnotations() {
    Annotations out;
    parseAnnotationsInto(out);
    return out;
  }

  // Stops before "@interface", which declares an annotation type.
  void parseAnnotationsInto(Annotations& out) {
    while (at(T::AT) && !isInterfaceWord(r_.peek())) {
      ast::AnnotationUsage a;
      a.Line = cur().Line;
      advance();
      if (at(T::IDENT)) {
        a.Name = std::string(cur().Value());
        advance();
      }
      // Arguments are passed over unread; a usage keeps just its name and line.
      if (at(T::LPAREN)) skipParens();
      // A lone "@" names nothing; kept, a file of them would cost 40 bytes each.
      if (!a.Name.empty()) out.push_back(std::move(a));
    }
  }

  /// Reads modifier words; annotations between them join annos.
  Modifiers parseModifiers(Annotations& annos) {
    Modifiers m;
    for (;;) {
      switch (cur().Type) {
        case T::PUBLIC:
          m.visibility = ast::Visibility::Public;
          break;
        case T::PRIVATE:
          m.visibility = ast::Visibility::Private;
          break;
        case T::PROTECTED:
          m.visibility = ast::Visibility::Protected;
          break;
        case T::STATIC:
          m.isStatic = true;
          break;
        case T::FINAL:
          m.isFinal = true;
          break;
        case T::ABSTRACT:
          m.isAbstract = true;
          break;
        case T::DEFAULT:
          m.isDefault = true;
          break;
        case T::TRANSIENT:
          m.isTransient = true;
          break;
        case T::VOLATILE:
          m.isVolatile = true;
          break;
        case T::NATIVE:
        case T::SYNCHRONIZED:
        case T::STRICTFP:
        // These words are consumed like the others but leave no mark in the result.
        case T::SEALED:
          break;
        case T::IDENT:
          // non-sealed arrives as three tokens.
          if (cur().Value() == "non" && r_.peek(1).Type == T::MINUS && r_.peek(2).Type == T::SEALED) {
            // Two steps pass "non" and "-"; the shared advance() below the switch takes "sealed".
            advance();
            advance();
            break;
          }
          return m;
        case T::AT:
          if (isInterfaceWord(r_.peek())) return m;
          parseAnnotationsInto(annos);
          // The annotations are already consumed, so the shared advance() below must be bypassed
          // or it would swallow the token after them.
          continue;
        default:
          return m;
      }
      advance();
    }
  }

  std::unique_ptr<ast::TypeDecl> startType(ast::TypeKind kind, Annotations annos, const Modifiers& mods) {
    advance();  // the keyword
    auto t = std::make_unique<ast::TypeDecl>();
    // Read after the keyword was passed, so this is the line of the type's name, which matters
    // when the two stand on different lines.
    t->Line = cur().Line;
    t->Kind = kind;
    t->Visibility = mods.visibility;
    t->IsStatic = mods.isStatic;
    if (t->Kind == ast::TypeKind::Class) {
      t->IsFinal = mods.isFinal;
      t->IsAbstract = mods.isAbstract;
    } else if (t->Kind == ast::TypeKind::Interface) {
      t->IsAbstract = true;
    } else if (t->Kind == ast::TypeKind::Enum || t->Kind == ast::TypeKind::Record) {
      // Set without looking at the modifiers, which need not spell it out for these kinds.
      t->IsFinal = true;
    }
    t->Annotations = std::move(annos);
    t->Name = std::string(r_.expectName().Value());
    return t;
  }

  std::unique_ptr<ast::TypeDecl> parseClass(Annotations annos, const Modifiers& mods) {
    auto t = startType(ast::TypeKind::Class, std::move(annos), mods);
    t->TypeParams = parseTypeParams();
    if (at(T::EXTENDS)) {
      advance();
      t->SuperClass = parseTypeRef();
    }
    if (at(T::IMPLEMENTS)) {
      advance();
      t->Interfaces = parseTypeList();
    }
    if (at(T::PERMITS)) {
      advance();
      // The list is read only to get past it to the body; the permitted types are not kept.
      parseTypeList();
    }
    parseClassBody(*t);
    return t;
  }

  std::unique_ptr<ast::TypeDecl> parseInterface(Annotations annos, const Modifiers& mods) {
    auto t = startType(ast::TypeKind::Interface, std::move(annos), mods);
    t->TypeParams = parseTypeParams();
    if (at(T::EXTENDS)) {
      advance();
      // What an interface extends goes into Interfaces, the same place as a class's "implements"
      // list; SuperClass stays unset.
      t->Interfaces = parseTypeList();
    }
    if (at(T::PERMITS)) {
      advance();
      parseTypeList();
    }
    parseClassBody(*t);
    return t;
  }

  std::unique_ptr<ast::TypeDecl> parseEnum(Annotations annos, const Modifiers& mods) {
    auto t = startType(ast::TypeKind::Enum, std::move(annos), mods);
    if (at(T::IMPLEMENTS)) {
      advance();
      t->Interfaces = parseTypeList();
    }
    r_.expect(T::LBRACE);
    t->EnumConstants = parseEnumConstants();
    // Members can follow the constants only after a ";". Without one the closing brace is expected
    // right away.
    if (at(T::SEMICOLON)) {
      advance();
      parseClassMembers(*t);
    }
    t->EndLine = cur().Line;
    r_.expect(T::RBRACE);
    return t;
  }

  std::unique_ptr<ast::TypeDecl> parseRecord(Annotations annos, const Modifiers& mods) {
    auto t = startType(ast::TypeKind::Record, std::move(annos), mods);
    t->TypeParams = parseTypeParams();
    if (at(T::LPAREN)) {
      advance();
      while (!at(T::RPAREN) && !r_.atEOF()) {
        size_t start = r_.pos();
        parseAnnotations();
        ast::Field f;
        f.TypeName = parseTypeRef();
        if (at(T::ELLIPSIS)) advance();
        if (isName(cur())) {
          f.Name = std::string(cur().Value());
          advance();
        }
        // Neither a type nor a name was found, so another round would see the same token. Leaving
        // the loop lets the expect() below report it.
        if (r_.pos() == start) break;
        f.Visibility = ast::Visibility::Private;
        f.IsFinal = true;
        f.Line = cur().Line;
        // Components are added before the body is parsed, so keepFieldNames knows them as fields
        // when it looks at the names the record's methods use.
        t->Fields.push_back(std::move(f));
        if (at(T::COMMA)) advance();
      }
      r_.expect(T::RPAREN);
    }
    if (at(T::IMPLEMENTS)) {
      advance();
      t->Interfaces = parseTypeList();
    }
    parseClassBody(*t);
    return t;
  }

  std::unique_ptr<ast::TypeDecl> parseAnnotationDecl(Annotations annos, const Modifiers& mods) {
    auto t = startType(ast::TypeKind::Annotation, std::move(annos), mods);
    parseClassBody(*t);
    return t;
  }

  std::vector<std::string> parseEnumConstants() {
    std::vector<std::string> out;
    // A trailing comma is harmless: after "A, B," the next token is ";" or "}", which ends the
    // loop without a message.
    while (isName(cur()) || at(T::AT)) {
      if (at(T::AT)) parseAnnotations();
      if (isName(cur())) {
        out.emplace_back(cur().Value());
        advance();
        if (at(T::LPAREN)) skipParens();
        // A constant's own body is skipped whole, so methods declared in it do not show up among
        // the enum's methods.
        if (at(T::LBRACE)) skipBlock();
      }
      if (!at(T::COMMA)) break;
      advance();
    }
    return out;
  }

  void parseClassBody(ast::TypeDecl& t) {
    r_.expect(T::LBRACE);
    parseClassMembers(t);
    // Has to be read before expect() moves past the brace. For an unclosed type this is the line
    // of whatever token the members stopped at.
    t.EndLine = cur().Line;
    r_.expect(T::RBRACE);
  }

  // Both ways through stop at the type's closing brace, or at the end of input, without consuming
  // it; the caller records EndLine there and expects the brace.
  void parseClassMembers(ast::TypeDecl& t) {
    if (depth_ > kMaxTypeDepth) {
      if (!tooDeep_) {
        r_.errors().push_back(fmt::format("types nested deeper than {} at line {}: their members are skipped",
                                          kMaxTypeDepth, t.Line));
        tooDeep_ = true;
      }
      skipMembers();
      return;
    }
    // Local to this call, so the names collected for a nested type never mix with those of the
    // type around it.
    std::vector<std::vector<std::string>> bare;  // per method, in t.Methods order
    parseMemberList(t, bare);
    keepFieldNames(t, bare);
  }

  /// A bare name in a body counts as a field reference only once the type's
  /// fields are known, and fields may be declared after the methods using them.
  static void keepFieldNames(ast::TypeDecl& t, std::vector<std::vector<std::string>>& bare) {
    // Views into the names held by t.Fields, which must therefore not change while this function
    // runs.
    std::unordered_set<std::string_view> fields;
    for (const auto& f : t.Fields) fields.insert(f.Name);
    for (size_t i = 0; i < bare.size() && i < t.Methods.size(); ++i) {
      // A method that ended in ";" has no body to attach references to.
      if (!t.Methods[i].Body) continue;
      auto& refs = t.Methods[i].Body->ReferencedFields;
      // have views the names in refs, so refs must not reallocate after it is made.
      refs.reserve(refs.size() + bare[i].size());
      std::unordered_set<std::string_view> have(refs.begin(), refs.end());
      for (auto& name : bare[i]) {
        // The set is not updated as names are added. That is enough because BareNames holds each
        // name once; it only guards against names the body parser had already recorded.
        if (fields.contains(name) && !have.contains(name)) refs.push_back(std::move(name));
      }
    }
  }

  // Reads one member per round and stops at the closing brace without taking it. Each branch has
  // to consume at least one token, since nothing else moves the loop on.
  void parseMemberList(ast::TypeDecl& t, std::vector<std::vector<std::string>>& bare) {
    for (;;) {
      if (at(T::RBRACE) || r_.atEOF()) return;
      if (at(T::SEMICOLON)) {
        advance();
        continue;
      }
      // Tested before the modifiers are read, because parseModifiers would take the "static" and
      // hide that this is an initialiser.
      if (at(T::STATIC) && r_.peek().Type == T::LBRACE) {
        advance();
        skipBlock();
        continue;
      }
      if (at(T::LBRACE)) {
        skipBlock();
        continue;
      }
      Annotations annos = parseAnnotations();
      Modifiers mods = parseModifiers(annos);
      if (isTypeDecl()) {
        // Comes before the constructor and field tests, whose methods have no handling for the
        // declaration keywords.
        if (auto inner = parseInnerTypeDecl(std::move(annos), mods)) t.InnerTypes.push_back(std::move(inner));
      } else if (isConstructor(t)) {
        t.Methods.push_back(parseConstructor(t.Name, std::move(annos), mods));
      } else {
        parseFieldOrMethod(t, std::move(annos), mods);
      }
      // A round adds at most one method to t, so when the list has grown the last slot belongs to
      // the method just read. That keeps bare and t.Methods parallel.
      if (t.Methods.size() > bare.size()) {
        bare.resize(t.Methods.size());
        bare.back() = std::move(bareNames_);
      }
      // Needed after the move, which leaves the vector in an unspecified state, and needed for the
      // next round: a method that ends in ";" does not set bareNames_ and would otherwise inherit
      // the names of an earlier body.
      bareNames_.clear();
    }
  }

  /// Passes over the members of a type nested too deep, up to its closing brace.
  void skipMembers() {
    // Counts braces in a loop instead of recursing, so the depth of what is skipped costs no
    // stack. The brace found at level 0 is the type's own and is left for the caller.
    int64_t level = 0;
    while (!r_.atEOF()) {
      if (at(T::LBRACE)) {
        ++level;
      } else if (at(T::RBRACE)) {
        if (level == 0) return;
        --level;
      }
      advance();
    }
  }

  // A pure lookahead that restores the position before it returns. In a class Box, "Box(int n)" is
  // a constructor, while in "Box copy()" a name follows instead of "(" and the member goes to
  // parseFieldOrMethod.
  bool isConstructor(const ast::TypeDecl& t) {
    if (t.Name.empty()) return false;
    size_t saved = r_.pos();
    bool result = false;
    if (at(T::IDENT) && cur().Value() == t.Name) {
      advance();
      parseTypeParams();
      // A record's compact constructor has no parameter list.
      result = at(T::LPAREN) || (t.Kind == ast::TypeKind::Record && at(T::LBRACE));
    } else if (at(T::LT)) {
      parseTypeParams();
      // <R> Box<R> map(...) is a generic method returning its own type.
      result = at(T::IDENT) && cur().Value() == t.Name && r_.peek().Type == T::LPAREN;
    }
    r_.seek(saved);
    return result;
  }

  ast::Method parseConstructor(const std::string& name, Annotations annos, const Modifiers& mods) {
    ast::Method m;
    m.Line = cur().Line;
    m.TypeParams = parseTypeParams();
    r_.expect(T::IDENT);
    m.Name = name;
    m.Visibility = mods.visibility;
    m.Annotations = std::move(annos);
    // For a compact constructor Params stays empty, so parseMethodBody gets no parameters that
    // would hide the record's fields.
    if (!at(T::LBRACE)) m.Params = parseParams();
    m.Throws = parseThrows();
    readBodyOrSemicolon(m);
    return m;
  }

  // Params must be filled in before this call, because the body parser needs them to tell
  // parameters from fields. With neither "{" nor ";" present, an error is recorded and the method
  // is still kept, without a body.
  void readBodyOrSemicolon(ast::Method& m) {
    if (at(T::LBRACE)) {
      ParsedBody b = parseMethodBody(r_, m.Params);
      m.Body = std::make_unique<ast::MethodBody>(std::move(b.Body));
      // Parked in the parser because the type's fields may not all be known yet; parseMemberList
      // moves the names into the slot of this method.
      bareNames_ = std::move(b.BareNames);
      m.EndLine = b.EndLine;
    } else {
      r_.expect(T::SEMICOLON);
      m.EndLine = m.Line;
    }
  }

  void parseFieldOrMethod(ast::TypeDecl& t, Annotations annos, const Modifiers& mods) {
    int64_t line = cur().Line;
    std::vector<std::string> typeParams = parseTypeParams();
    std::string type = parseTypeRef();
    // An empty type means that no type starts here and nothing was consumed, so the text is
    // dropped up to the next ";" or through the next block.
    if (type.empty()) {
      skipToSemicolonOrBrace();
      return;
    }
    appendDims(type);
    if (!isName(cur())) {
      skipToSemicolonOrBrace();
      return;
    }
    std::string name(cur().Value());
    advance();
    // The first point where a method and a field differ: both begin with a type and a name.
    if (at(T::LPAREN)) {
      ast::Method m;
      m.Name = std::move(name);
      m.ReturnType = std::move(type);
      m.Visibility = mods.visibility;
      m.IsStatic = mods.isStatic;
      m.IsFinal = mods.isFinal;
      m.IsAbstract = mods.isAbstract;
      m.IsDefault = mods.isDefault;
      m.Annotations = std::move(annos);
      m.Line = line;
      m.TypeParams = std::move(typeParams);
      m.Params = parseParams();
      m.Throws = parseThrows();
      // An annotation type element's default value.
      if (at(T::DEFAULT)) {
        advance();
        skipExpression();
      }
      readBodyOrSemicolon(m);
      t.Methods.push_back(std::move(m));
      return;
    }
    // Every declarator of `int a, b[];` shares the modifiers and annotations;
    // only the name, the dimensions and the line are its own.
    auto declare = [&](std::string fieldName, int64_t fieldLine) {
      ast::Field f;
      f.Name = std::move(fieldName);
      // A copy for each declarator, so that in "int a[], b;" the brackets of a do not carry over:
      // a becomes "int[]" and b stays "int".
      f.TypeName = type;
      appendDims(f.TypeName);  // int a[];
      f.Visibility = mods.visibility;
      // Every field of an interface or annotation type is a constant.
      f.IsStatic = mods.isStatic || t.Kind == ast::TypeKind::Interface || t.Kind == ast::TypeKind::Annotation;
      f.IsFinal = mods.isFinal;
      f.IsVolatile = mods.isVolatile;
      f.IsTransient = mods.isTransient;
      f.Annotations = annos;
      f.Line = fieldLine;
      t.Fields.push_back(std::move(f));
      // The value is passed over without being read. skipExpression stops at the "," or ";" that
      // ends this declarator and leaves it for the loop or the final expect().
      if (at(T::ASSIGN)) {
        advance();
        skipExpression();
      }
    };
    declare(std::move(name), line);
    while (at(T::COMMA)) {
      advance();
      // A comma with no name after it declares nothing. Unless another comma follows, the loop
      // ends and the expect() below reports the token.
      if (!isName(cur())) continue;
      const int64_t nameLine = cur().Line;
      std::string next(cur().Value());
      advance();
      declare(std::move(next), nameLine);
    }
    r_.expect(T::SEMICOLON);
  }

  /// Adds "[]" for every "[" "]" pair at the position, passing over the
  /// annotations a dimension may carry (`String @Nullable []`).
  void appendDims(std::string& type) {
    for (;;) {
      const size_t start = r_.pos();
      Annotations ignored;
      parseAnnotationsInto(ignored);
      if (!at(T::LBRACKET) || r_.peek().Type != T::RBRACKET) {
        // Also gives back any annotations just read, since without "[]" behind them they do not
        // belong to a dimension.
        r_.seek(start);
        return;
      }
      advance();
      advance();
      type += "[]";
    }
  }

  std::vector<ast::Param> parseParams() {
    std::vector<ast::Param> out;
    r_.expect(T::LPAREN);
    while (!at(T::RPAREN) && !r_.atEOF()) {
      size_t start = r_.pos();
      // Annotations and "final" may come in any order.
      for (;;) {
        if (at(T::FINAL)) {
          advance();
        } else if (at(T::AT) && !isInterfaceWord(r_.peek())) {
          parseAnnotations();
        } else {
          break;
        }
      }
      ast::Param p;
      p.TypeName = parseTypeRef();
      if (at(T::ELLIPSIS)) {
        advance();
        // The dots are recorded only in this flag: "String... names" keeps the type "String" with
        // no "[]" added.
        p.IsVararg = true;
      }
      appendDims(p.TypeName);
      // A receiver parameter (Foo this, Foo Outer.this) is no formal parameter.
      bool receiver = false;
      if (at(T::THIS)) {
        advance();
        receiver = true;
      } else if (isName(cur())) {
        if (r_.peek(1).Type == T::DOT && r_.peek(2).Type == T::THIS) {
          advance();
          advance();
          receiver = true;
        } else {
          p.Name = std::string(cur().Value());
        }
        advance();
      }
      // Dimensions may also stand after the name, so "int[] a[]" ends up as "int[][]".
      appendDims(p.TypeName);
      // Guards against a token that starts no parameter. For "void h( {" nothing is consumed at
      // "{", the loop ends with no parameters, the expect() below reports the missing ")", and the
      // brace still opens the body.
      if (r_.pos() == start) break;
      if (!receiver) out.push_back(std::move(p));
      if (at(T::COMMA)) advance();
    }
    r_.expect(T::RPAREN);
    return out;
  }

  std::vector<std::string> parseThrows() {
    if (!at(T::THROWS)) return {};
    advance();
    return parseTypeList();
  }

  std::vector<std::string> parseTypeList() {
    std::vector<std::string> out;
    // The list therefore has at least one entry, and that entry is empty when no type stands at
    // the position.
    out.push_back(parseTypeRef());
    while (at(T::COMMA)) {
      advance();
      out.push_back(parseTypeRef());
    }
    return out;
  }

  // Returns an empty string and consumes nothing when no type starts here; parseFieldOrMethod,
  // parseRecord and parseParams rely on this to notice malformed input.
  std::string parseTypeRef() {
    std::string text;
    switch (cur().Type) {
      case T::BOOLEAN:
      case T::BYTE:
      case T::SHORT:
      case T::INT:
      case T::LONG:
      case T::FLOAT:
      case T::DOUBLE:
      case T::CHAR:
        text = cur().Value();
        advance();
        appendDims(text);
        return text;
      case T::VOID:
        advance();
        return "void";
      case T::IDENT:
        break;
      default:
        return text;
    }
    text = cur().Value();
    advance();
    // A member type of a generic type (Outer<K>.Inner) continues after the
    // ">"; a type annotation may stand before any part (Range.@Nullable Spans).
    for (;;) {
      for (;;) {
        const size_t dot = r_.pos();
        if (!at(T::DOT)) break;
        advance();
        Annotations ignored;
        parseAnnotationsInto(ignored);
        if (!isName(cur())) {
          // The dot does not continue the type, so it goes back together with any annotations read
          // after it.
          r_.seek(dot);
          break;
        }
        text += '.';
        text += cur().Value();
        advance();
      }
      if (!at(T::LT)) break;
      // For Outer<K>.Inner the text is "Outer" before this call and "Outer<K>" after it; the next
      // round of the outer loop adds ".Inner".
      readTypeArgs(text);
      if (!at(T::DOT) || !isName(r_.peek())) break;
    }
    appendDims(text);
    return text;
  }

  void readTypeArgs(std::string& text) {
    text += '<';
    advance();
    int64_t depth = 1;
    while (depth > 0 && !r_.atEOF()) {
      T k = cur().Type;
      if (k == T::LT) {
        text += '<';
        ++depth;
      } else if (isClosingAngle(k)) {
        // Writes a ">" for each level closed except the outermost, which is added after the loop.
        // For List<List<Foo>> the ">>" takes depth from 2 to 1, writing one ">", then to 0,
        // writing none.
        for (int i = closingCount(k); i > 0 && depth > 0; --i)
          if (--depth > 0) text += '>';
      } else if (k == T::EXTENDS) {
        text += " extends ";
      } else if (k == T::SUPER) {
        text += " super ";
      } else {
        text += cur().Value();
      }
      advance();
    }
    // Written exactly once, even if the input ended first, so the result always closes its
    // outermost bracket.
    text += '>';
  }

  // Yields one string per parameter, bounds included, and an empty list when there is no "<".
  // Tokens are joined with blanks, so a bound List<K> comes out as "List< K>" rather than as it
  // was written.
  std::vector<std::string> parseTypeParams() {
    std::vector<std::string> out;
    if (!at(T::LT)) return out;
    advance();
    int64_t depth = 1;
    std::string text;
    while (depth > 0 && !r_.atEOF()) {
      T k = cur().Type;
      if (k == T::LT) {
        text += '<';
        ++depth;
      } else if (isClosingAngle(k)) {
        for (int i = closingCount(k); i > 0 && depth > 0; --i)
          if (--depth > 0) text += '>';
      } else if (k == T::COMMA && depth == 1) {
        out.push_back(trim(text));
        text.clear();
      } else {
        if (!text.empty()) text += ' ';
        text += cur().Value();
      }
      advance();
    }
    if (!text.empty()) out.push_back(trim(text));
    return out;
  }

  static std::string trim(const std::string& s) { return std::string(base::Trim(s, " \t\r\n")); }

  // Counts just the given pair and ends after the matching closer. Nothing moves if the opener is
  // not the current token, and an opener that is never closed takes the rest of the input with it.
  void skipBalanced(T open, T close) {
    if (!at(open)) return;
    int64_t depth = 0;
    while (!r_.atEOF()) {
      if (at(open)) {
        ++depth;
      } else if (at(close)) {
        --depth;
      }
      advance();
      if (depth == 0) return;
    }
  }

  void skipParens() { skipBalanced(T::LPAREN, T::RPAREN); }
  void skipBlock() { skipBalanced(T::LBRACE, T::RBRACE); }

  void skipExpression() {
    int64_t depth = 0;
    // After "new" and a (qualified) class name, or right after ".", a "<"
    // opens type arguments, whose commas must not end the expression.
    enum { kNone, kAfterNew, kAfterNewName } chain = kNone;
    while (!r_.atEOF()) {
      T k = cur().Type;
      switch (k) {
        case T::LPAREN:
        case T::LBRACE:
        case T::LBRACKET:
          ++depth;
          break;
        case T::RPAREN:
        case T::RBRACE:
        case T::RBRACKET:
          // A closer without an opener inside the expression belongs to the surrounding code, such
          // as the type's "}" after a missing ";", and is left for the caller.
          if (depth == 0) return;
          --depth;
          break;
        case T::COMMA:
        case T::SEMICOLON:
          if (depth == 0) return;
          break;
        case T::LT:
          // In "new HashMap<K, V>()" the chain stands at kAfterNewName when "<" arrives, so the
          // comma is skipped with the arguments. In "a < b" it is kNone and "<" passes as an
          // operator.
          if (chain == kAfterNewName || r_.prev().Type == T::DOT) {
            skipTypeArgs();
            chain = kNone;
            // skipTypeArgs has already moved on, and the token it stopped at must go through the
            // switch itself, since it may be a bracket to count or the end of the expression.
            continue;
          }
          break;
        default:
          break;
      }
      // A dot inside a qualified name returns to kAfterNew, so in "new java.util.HashMap<K, V>()"
      // each part counts as the class name in turn.
      if (k == T::NEW || (k == T::DOT && chain == kAfterNewName)) {
        chain = kAfterNew;
      } else if (chain == kAfterNew && isName(cur())) {
        chain = kAfterNewName;
      } else {
        chain = kNone;
      }
      advance();
    }
  }

  /// Passes over "<" ... ">" in an expression; gives up, without consuming,
  /// at a token that cannot stand inside type arguments.
  void skipTypeArgs() {
    // Takes the "<" before anything can give up, so skipExpression makes progress even when the
    // rest is not type arguments.
    advance();
    int64_t depth = 1;
    while (depth > 0 && !r_.atEOF()) {
      T k = cur().Type;
      if (k == T::SEMICOLON || k == T::LBRACE || k == T::RBRACE || k == T::LPAREN || k == T::RPAREN ||
          k == T::ASSIGN)
        return;
      if (k == T::LT) {
        ++depth;
      } else if (isClosingAngle(k)) {
        // May fall below zero when ">>" or ">>>" closes more levels than are open; the loop
        // condition treats that as closed.
        depth -= closingCount(k);
      }
      advance();
    }
  }

  // Recovery for a member that cannot be read. It consumes at least one token unless the input has
  // ended, which is what keeps parseMemberList from looping.
  void skipToSemicolonOrBrace() {
    while (!r_.atEOF()) {
      if (at(T::SEMICOLON)) {
        advance();
        return;
      }
      if (at(T::LBRACE)) {
        skipBlock();
        return;
      }
      advance();
    }
  }

  // Also handed by reference to parseMethodBody, which moves this same position past the method's
  // closing brace.
  Reader r_;
  std::string_view file_;
  // The number of parseInnerTypeDecl calls in progress, and so the nesting level of the type being
  // read.
  int depth_ = 0;
  // Set with the first message about nesting and never reset, which limits it to one per file.
  bool tooDeep_ = false;
  std::vector<std::string> bareNames_;  // of the body read last, until its type takes them
};

}  // namespace

// Builds a new Parser for each call, so no depth, names or errors carry over from one file to the
// next.
ParseOutput Parse(std::span<const Token> tokens, std::string_view file) {
  return Parser(tokens, file).Parse();
}

}  // namespace corvantis::parser
