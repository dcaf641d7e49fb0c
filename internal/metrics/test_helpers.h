// Small builders for hand-made models in the metrics tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <optional>

#include "internal/ast/model.h"
#include "internal/config/config.h"
#include "internal/metrics/analyzer.h"

namespace corvantis::metrics::testing {

/// A configuration with every rule off except the given one, if any.
inline config::Config OnlyRule(std::optional<model::Check> rule) {
  config::Config c;
  c.Rules = config::Rules::None();
  if (rule) c.Rules[*rule] = true;
  return c;
}

inline ast::Method MethodNamed(std::string name, std::string returnType = "void", int64_t line = 1) {
  ast::Method m;
  m.Name = std::move(name);
  m.ReturnType = std::move(returnType);
  m.Line = line;
  m.Body = std::make_unique<ast::MethodBody>();
  return m;
}

inline ast::Field FieldNamed(std::string name, std::string typeName = "int", bool isStatic = false) {
  ast::Field f;
  f.Name = std::move(name);
  f.TypeName = std::move(typeName);
  f.IsStatic = isStatic;
  return f;
}

inline std::unique_ptr<ast::TypeDecl> TypeNamed(std::string name, std::string package = "", int64_t line = 1,
                                                int64_t endLine = 10) {
  auto t = std::make_unique<ast::TypeDecl>();
  t->Name = std::move(name);
  t->Package = std::move(package);
  t->File = "src/" + t->Name + ".java";
  t->Line = line;
  t->EndLine = endLine;
  return t;
}

inline std::vector<ast::Statement> Stmts(std::initializer_list<const char*> kinds) {
  std::vector<ast::Statement> out;
  for (const char* k : kinds) out.push_back(ast::Statement{ast::ParseStatementKind(k).value(), 1});
  return out;
}

/// Runs the analyzer over a project made of the given top-level types, one unit
/// each, added as the engine adds them so nested types are named and stamped.
inline AnalysisResult Run(const config::Config& config, std::vector<std::unique_ptr<ast::TypeDecl>> types) {
  ast::Project project;
  for (auto& t : types) {
    auto unit = std::make_unique<ast::CompilationUnit>();
    unit->File = t->File;
    unit->Package = t->Package;
    unit->Types.push_back(std::move(t));
    project.AddUnit(std::move(unit));
  }
  Analyzer analyzer = NewAnalyzer(config);
  analyzer.Analyze(project);
  return std::move(analyzer.Result());
}

inline AnalysisResult RunOne(const config::Config& config, std::unique_ptr<ast::TypeDecl> type) {
  std::vector<std::unique_ptr<ast::TypeDecl>> types;
  types.push_back(std::move(type));
  return Run(config, std::move(types));
}

}  // namespace corvantis::metrics::testing
