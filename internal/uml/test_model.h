// Hand-built syntax models for the diagram tests: one-line member builders
// whose modifier words read like the Java they stand for.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "internal/ast/model.h"

namespace corvantis::uml::testing {

// The defaults are what an empty modifier string yields: package visibility and no flags, as for a
// Java member declared without modifiers.
struct Mods {
  ast::Visibility visibility = ast::Visibility::Package;
  bool isStatic = false, isFinal = false, isAbstract = false;
};

// "private static final" -> visibility and flags.
inline Mods parseMods(const std::string& words) {
  // Words are split at whitespace and may come in any order. A word that matches nothing is
  // ignored without an error, and of several visibility words the last one wins.
  Mods m;
  std::istringstream in(words);
  for (std::string w; in >> w;) {
    if (auto v = ast::ParseVisibility(w)) m.visibility = *v;
    if (w == "static") m.isStatic = true;
    if (w == "final") m.isFinal = true;
    if (w == "abstract") m.isAbstract = true;
  }
  return m;
}

// The arguments follow Java's order, type before name. "abstract" among the modifiers has no
// effect, because only visibility, static and final are copied to the field.
inline ast::Field Field(const std::string& mods, std::string type, std::string name) {
  Mods m = parseMods(mods);
  ast::Field f;
  f.Name = std::move(name);
  f.TypeName = std::move(type);
  f.Visibility = m.visibility;
  f.IsStatic = m.isStatic;
  f.IsFinal = m.isFinal;
  return f;
}

// Params as {type, name} pairs; an empty return type makes a constructor.
inline ast::Method Method(const std::string& mods, std::string ret, std::string name,
                          std::vector<std::pair<std::string, std::string>> params = {}) {
  // Here "final" is the modifier without effect: visibility, static and abstract are the ones
  // carried over.
  Mods m = parseMods(mods);
  ast::Method meth;
  meth.Name = std::move(name);
  meth.ReturnType = std::move(ret);
  meth.Visibility = m.visibility;
  meth.IsStatic = m.isStatic;
  meth.IsAbstract = m.isAbstract;
  // The pair holds the type first, while Param is filled name first, so the two swap places:
  // {"long", "cents"} becomes Param{"cents", "long", false}.
  for (auto& [type, pname] : params) meth.Params.push_back(ast::Param{pname, type, false});
  return meth;
}

// The method with its own type parameters, as declared: "R", "T extends Comparable<T>".
inline ast::Method Generic(std::vector<std::string> params, ast::Method m) {
  // Taking the method by value lets a call wrap Method(...) directly. The list replaces whatever
  // type parameters the method had.
  m.TypeParams = std::move(params);
  return m;
}

// Builder for one type declaration, which it owns through decl until unit() or nested() moves it
// out. The chained methods work only on an rvalue and return the same object as one, so a chain
// begun on a temporary can be passed straight on without std::move. The result refers to that
// temporary, so it must be used within the same full expression. The unique_ptr makes a Type
// movable but not copyable.
struct Type {
  std::unique_ptr<ast::TypeDecl> decl = std::make_unique<ast::TypeDecl>();

  Type(const std::string& kind, std::string name, const std::string& mods = "public") {
    Mods m = parseMods(mods);
    // value() throws when the kind is not recognised, so a misspelt kind stops the test here and
    // does not build a wrong model.
    decl->Kind = ast::ParseTypeKind(kind).value();
    decl->Name = std::move(name);
    decl->Visibility = m.visibility;
    decl->IsStatic = m.isStatic;
    // Java makes records final and interfaces abstract without the keyword, so these flags follow
    // from the kind too: Type("record", "Point") is final although its modifiers are just
    // "public".
    decl->IsFinal = m.isFinal || kind == "enum" || kind == "record";
    decl->IsAbstract = m.isAbstract || kind == "interface";
  }
  Type&& extends(std::string super) && {
    // A second call replaces the superclass, whereas implements() appends and keeps the order of
    // the calls.
    decl->SuperClass = std::move(super);
    return std::move(*this);
  }
  Type&& implements(std::string iface) && {
    decl->Interfaces.push_back(std::move(iface));
    return std::move(*this);
  }
  Type&& params(std::vector<std::string> declared) && {
    decl->TypeParams = std::move(declared);
    return std::move(*this);
  }
  Type&& field(ast::Field f) && {
    decl->Fields.push_back(std::move(f));
    return std::move(*this);
  }
  Type&& method(ast::Method m) && {
    decl->Methods.push_back(std::move(m));
    return std::move(*this);
  }
  Type&& constant(std::string c) && {
    decl->EnumConstants.push_back(std::move(c));
    return std::move(*this);
  }
  Type&& annotation(std::string a) && {
    decl->Annotations.push_back(ast::AnnotationUsage{std::move(a), 0});
    return std::move(*this);
  }
  Type&& nested(Type inner) && {
    // The inner declaration moves into the outer one, so the nested Type's decl is null
    // afterwards.
    decl->InnerTypes.push_back(std::move(inner.decl));
    return std::move(*this);
  }
};

// A project built through AddUnit, so packages are stamped as in a real run.
class ProjectBuilder {
 public:
  // Takes any number of types and adds them in argument order. Each decl is moved out even if the
  // caller passes a named Type, which is then left empty.
  template <typename... Types>
  ProjectBuilder& unit(std::string package, Types&&... types) {
    auto u = std::make_unique<ast::CompilationUnit>();
    u->Package = std::move(package);
    // The number is the count of units already in the project, so the first unit is File0.java. It
    // has to be read before AddUnit takes the new one.
    u->File = "File" + std::to_string(project_.Units.size()) + ".java";
    (u->Types.push_back(std::move(types.decl)), ...);
    // The types must already be in the unit at this point, since AddUnit is what stamps the
    // package on them.
    project_.AddUnit(std::move(u));
    return *this;
  }
  // Imports of the last unit, written as in Java: "a.B", "a.*", "static a.B.C".
  ProjectBuilder& imports(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
      ast::Import imp;
      imp.IsStatic = path.starts_with("static ");
      // 7 is the length of "static " with its space, so "static a.B.C" gives the path "a.B.C". A
      // star import keeps its ending: "a.*" stays whole in Path and also sets IsStar.
      imp.Path = imp.IsStatic ? path.substr(7) : path;
      imp.IsStar = imp.Path.ends_with(".*");
      // back() needs a unit, so unit() must have been called before imports(). Repeated calls add
      // to the same unit.
      project_.Units.back()->Imports.push_back(std::move(imp));
    }
    return *this;
  }
  // The reference points into the builder, which must outlive its use.
  ast::Project& get() { return project_; }

 private:
  ast::Project project_;
};

// The two-type payment example: interface PaymentGateway and the
// @Service class CardGateway implementing it, both in com.shop.
inline void addPaymentUnit(ProjectBuilder& b) {
  // The interface's pay has no modifiers and is therefore recorded as package-visible and not
  // abstract, while CardGateway's pay is public.
  b.unit("com.shop",
         Type("interface", "PaymentGateway").method(Method("", "boolean", "pay", {{"long", "cents"}})),
         Type("class", "CardGateway")
             .annotation("Service")
             .implements("PaymentGateway")
             .field(Field("private final", "Map<String,Long>", "limits"))
             .method(Method("public", "boolean", "pay", {{"long", "cents"}})));
}

// Every construct the diagrams draw, plus names that are awkward for DOT or
// Mermaid: keywords (Node, Graph, note, end, click, style, classDef, a package
// named link) for project and library types alike, "$", nested generics, a
// line ending in "direction" before one starting with "LR".
inline void addRichUnits(ProjectBuilder& b) {
  // com.shop is thereby spread over two units, this one and the next.
  addPaymentUnit(b);
  // Customer, Invoice, Address and Shade, among others, are declared by no unit here, so they
  // stand for types outside the project. Node is declared only in package link, and no import is
  // added that would lead Order to it.
  b.unit("com.shop",
         Type("class", "BaseEntity", "public abstract")
             .field(Field("protected", "long", "id"))
             .method(Method("public abstract", "long", "getId"))
             .method(Method("protected static abstract", "BaseEntity", "create", {{"Registry", "r"}})),
         Type("class", "Order")
             .annotation("Entity")
             .annotation("javax.persistence.Table")
             .extends("BaseEntity")
             .implements("Comparable<Order>")
             .implements("java.io.Serializable")
             .field(Field("private final", "Customer", "customer"))
             .field(Field("private", "List<OrderLine>", "lines"))
             .field(Field("private", "Address[]", "addresses"))
             .field(Field("private static", "Clock", "clock"))
             .field(Field("private", "int[][]", "grid"))
             .field(Field("private", "Map<String,Map<Integer,Tag>>", "index"))
             .field(Field("private", "Node", "head"))
             .field(Field("private", "Legacy$Impl", "legacy"))
             .field(Field("private", "List<@Pattern(regexp=\"[A-Z]+\")String>", "codes"))
             .method(Method("public", "", "Order", {{"Customer", "customer"}}))
             .method(Method("public", "Invoice", "bill", {{"Discount", "d"}, {"int", "days"}}))
             .method(Method("public static", "Order", "of", {{"String", "id"}}))
             .method(Method("protected", "void", "touch"))
             .nested(Type("class", "Line", "public static")
                         .implements("Comparable<Line>")
                         .field(Field("private", "Product", "product")))
             .nested(Type("enum", "Status").constant("NEW").constant("PAID")),
         Type("enum", "Color").implements("Shade").constant("RED").constant("GREEN"),
         Type("record", "Point")
             .field(Field("private final", "int", "x"))
             .field(Field("private final", "int", "y")),
         Type("annotation", "Audited"), Type("interface", "Marker"),
         Type("class", "note", "").field(Field("", "String", "text")),
         Type("class", "Legacy$Impl").method(Method("public", "Optional<Order>", "find", {{"long", "id"}})));
  // An interface's own supertypes go through implements(), so JpaRepository ends up in Interfaces
  // and not in SuperClass.
  b.unit("com.shop.repo", Type("interface", "OrderRepository")
                              .annotation("Repository")
                              .implements("JpaRepository<Order,Long>")
                              .method(Method("", "List<Order>", "findByCustomer", {{"Customer", "c"}})));
  // Redirection supplies the text ending in "direction" and LRUCache the one starting with "LR";
  // the order of the types matters for that pair.
  b.unit("com.shop.web", Type("class", "Router").field(Field("private", "Redirection", "target")),
         Type("class", "LRUCache").field(Field("private", "Entry", "head")), Type("class", "Redirection"));
  // click and Graph are declared in this unit while style and classDef are not, which covers
  // keywords as both project and library names.
  b.unit("com.shop.words",
         Type("class", "end")
             .field(Field("private", "click", "onClick"))
             .field(Field("private", "style", "look"))
             .field(Field("private", "classDef", "kind"))
             .field(Field("private", "Graph", "graph")),
         Type("class", "click"), Type("class", "Graph"));
  // The next field makes Node refer to itself.
  b.unit("link", Type("class", "Node")
                     .field(Field("private", "Node", "next"))
                     .field(Field("private final", "Edge", "edge")));
  b.unit("", Type("class", "Main").method(Method("public static", "void", "main", {{"String[]", "args"}})),
         Type("interface", "Plugin"));
}

inline std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
  // not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string readTestdata(const std::string& name) {
  return readFile(std::string(CORVANTIS_TESTDATA) + "/" + name);
}

// What Graphviz itself made of a DOT text: every node's label, "\N" (its
// default) for a node that no statement declared, and every edge by its ends.
struct DrawnGraph {
  std::map<std::string, std::string> labels;
  std::vector<std::pair<std::string, std::string>> edges;
  std::string error;  // dot's complaint, when it failed

  // Uses find, so asking about an unknown node doesn't add it to labels. The compared text is two
  // characters, a backslash and N.
  bool declared(const std::string& node) const {
    auto it = labels.find(node);
    return it != labels.end() && it->second != "\\N" && !it->second.empty();
  }
};

// The file names derive from name, so tests that may run at the same time need different ones.
inline DrawnGraph drawWithDot(const std::string& dot, const std::string& name) {
  const std::string path = ::testing::TempDir() + name + ".dot";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before dot reads it.
  std::ofstream(path, std::ios::binary) << dot;
  const std::string cmd = "dot -Tjson0 " + path + " -o " + path + ".json 2>" + path + ".err";
  DrawnGraph g;
  // A missing dot also ends here, with the shell's message in error. labels and edges stay empty,
  // so callers should check error first.
  if (std::system(cmd.c_str()) != 0) {
    g.error = "dot failed: " + readFile(path + ".err");
    return g;
  }
  auto graph = nlohmann::json::parse(readFile(path + ".json"));
  // Edges name their ends by number, which is the position in "objects". Subgraphs are listed
  // there as well and must be kept, or the later positions would shift; they therefore appear in
  // labels too.
  std::vector<std::string> byID;  // by _gvid
  // The default covers a graph without nodes, where the key may be absent.
  for (const auto& node : graph.value("objects", nlohmann::json::array())) {
    byID.push_back(node.at("name").get<std::string>());
    g.labels[byID.back()] = node.value("label", "\\N");
  }
  for (const auto& edge : graph.value("edges", nlohmann::json::array()))
    g.edges.emplace_back(byID.at(edge.at("tail").get<size_t>()), byID.at(edge.at("head").get<size_t>()));
  return g;
}

inline bool haveDot() { return std::system("command -v dot >/dev/null 2>&1") == 0; }

}  // namespace corvantis::uml::testing
