#include "internal/ast/model.h"

#include <gtest/gtest.h>

namespace corvantis::ast {
namespace {

std::unique_ptr<TypeDecl> type(std::string name, std::vector<std::unique_ptr<TypeDecl>> inner = {}) {
  auto t = std::make_unique<TypeDecl>();
  t->Name = std::move(name);
  t->InnerTypes = std::move(inner);
  return t;
}

std::unique_ptr<CompilationUnit> unit(std::string file, std::string pkg, std::unique_ptr<TypeDecl> t) {
  auto u = std::make_unique<CompilationUnit>();
  u->File = std::move(file);
  u->Package = std::move(pkg);
  u->Types.push_back(std::move(t));
  return u;
}

TEST(ModelTest, QualifiedName) {
  TypeDecl t;
  t.Name = "Inner";
  EXPECT_EQ("Inner", t.QualifiedName());
  t.Package = "p.q";
  EXPECT_EQ("p.q.Inner", t.QualifiedName());
}

TEST(ModelTest, AddUnitStampsAndIndexesTopLevelAndDirectNestedTypes) {
  auto project = NewProject();
  EXPECT_TRUE(project->TypeIndex.empty());

  std::vector<std::unique_ptr<TypeDecl>> deeper;
  deeper.push_back(type("Deep"));
  std::vector<std::unique_ptr<TypeDecl>> inner;
  inner.push_back(type("Inner", std::move(deeper)));
  project->AddUnit(unit("Outer.java", "", type("Outer", std::move(inner))));

  const TypeDecl* outer = project->Units.at(0)->Types.at(0).get();
  const TypeDecl* in = outer->InnerTypes.at(0).get();
  const TypeDecl* deep = in->InnerTypes.at(0).get();
  EXPECT_EQ("Outer.java", outer->File);
  EXPECT_EQ("Outer.java", in->File);
  EXPECT_EQ(outer, project->TypeIndex.at("Outer"));
  EXPECT_EQ(in, project->TypeIndex.at("Outer.Inner"));
  // Two levels deep: not stamped, not indexed, named by its bare name.
  EXPECT_EQ("", deep->File);
  EXPECT_EQ("", deep->Package);
  EXPECT_EQ("Deep", deep->QualifiedName());
  EXPECT_EQ(2u, project->TypeIndex.size());

  std::vector<std::unique_ptr<TypeDecl>> inner2;
  inner2.push_back(type("Inner"));
  project->AddUnit(unit("p/Outer.java", "p", type("Outer", std::move(inner2))));
  const TypeDecl* pin = project->Units.at(1)->Types.at(0)->InnerTypes.at(0).get();
  EXPECT_EQ("p", pin->Package);
  EXPECT_EQ("p.Inner", pin->QualifiedName());  // enclosing names are never part of it
  EXPECT_EQ(pin, project->TypeIndex.at("p.Outer.Inner"));
}

TEST(ModelTest, LaterUnitReplacesTheIndexEntry) {
  auto project = NewProject();
  project->AddUnit(unit("one/B.java", "a", type("B")));
  project->AddUnit(unit("two/B.java", "a", type("B")));
  EXPECT_EQ(2u, project->Units.size());
  ASSERT_EQ(1u, project->TypeIndex.size());
  EXPECT_EQ("two/B.java", project->TypeIndex.at("a.B")->File);
}

}  // namespace
}  // namespace corvantis::ast
