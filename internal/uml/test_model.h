// Hand-built syntax models for the diagram tests: one-line member builders
// whose modifier words read like the Java they stand for.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "internal/ast/model.h"

namespace corvantis::uml::testing {

struct Mods {
  std::string visibility = "package";
  bool isStatic = false, isFinal = false, isAbstract = false;
};

// "private static final" -> visibility and flags.
inline Mods parseMods(const std::string& words) {
  Mods m;
  std::istringstream in(words);
  for (std::string w; in >> w;) {
    if (w == "public" || w == "private" || w == "protected") m.visibility = w;
    if (w == "static") m.isStatic = true;
    if (w == "final") m.isFinal = true;
    if (w == "abstract") m.isAbstract = true;
  }
  return m;
}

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
  Mods m = parseMods(mods);
  ast::Method meth;
  meth.Name = std::move(name);
  meth.ReturnType = std::move(ret);
  meth.Visibility = m.visibility;
  meth.IsStatic = m.isStatic;
  meth.IsAbstract = m.isAbstract;
  for (auto& [type, pname] : params) meth.Params.push_back(ast::Param{pname, type, false});
  return meth;
}

struct Type {
  std::unique_ptr<ast::TypeDecl> decl = std::make_unique<ast::TypeDecl>();

  Type(const std::string& kind, std::string name, const std::string& mods = "public") {
    Mods m = parseMods(mods);
    decl->Kind = kind;
    decl->Name = std::move(name);
    decl->Visibility = m.visibility;
    decl->IsStatic = m.isStatic;
    decl->IsFinal = m.isFinal || kind == "enum" || kind == "record";
    decl->IsAbstract = m.isAbstract || kind == "interface";
  }
  Type&& extends(std::string super) && { decl->SuperClass = std::move(super); return std::move(*this); }
  Type&& implements(std::string iface) && { decl->Interfaces.push_back(std::move(iface)); return std::move(*this); }
  Type&& field(ast::Field f) && { decl->Fields.push_back(std::move(f)); return std::move(*this); }
  Type&& method(ast::Method m) && { decl->Methods.push_back(std::move(m)); return std::move(*this); }
  Type&& constant(std::string c) && { decl->EnumConstants.push_back(std::move(c)); return std::move(*this); }
  Type&& annotation(std::string a) && { decl->Annotations.push_back(ast::AnnotationUsage{std::move(a), 0}); return std::move(*this); }
  Type&& nested(Type inner) && { decl->InnerTypes.push_back(std::move(inner.decl)); return std::move(*this); }
};

// A project built through AddUnit, so packages are stamped as in a real run.
class ProjectBuilder {
 public:
  template <typename... Types>
  ProjectBuilder& unit(std::string package, Types&&... types) {
    auto u = std::make_unique<ast::CompilationUnit>();
    u->Package = std::move(package);
    u->File = "File" + std::to_string(project_.Units.size()) + ".java";
    (u->Types.push_back(std::move(types.decl)), ...);
    project_.AddUnit(std::move(u));
    return *this;
  }
  ast::Project& get() { return project_; }

 private:
  ast::Project project_;
};

}  // namespace corvantis::uml::testing
