#include "internal/ast/model.h"

#include <utility>

namespace corvantis::ast {

std::string TypeDecl::QualifiedName() const {
  if (Package.empty()) return Name;
  return Package + "." + Name;
}

void Project::AddUnit(std::unique_ptr<CompilationUnit> unit) {
  for (auto& type : unit->Types) {
    type->File = unit->File;
    type->Package = unit->Package;
    std::string outer = type->QualifiedName();
    TypeIndex[outer] = type.get();
    // Only direct nested types are indexed; deeper ones keep an empty file and package.
    for (auto& inner : type->InnerTypes) {
      inner->File = unit->File;
      inner->Package = unit->Package;
      TypeIndex[outer + "." + inner->Name] = inner.get();
    }
  }
  Units.push_back(std::move(unit));
}

std::unique_ptr<Project> NewProject() { return std::make_unique<Project>(); }

}  // namespace corvantis::ast
