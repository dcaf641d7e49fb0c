/*
 * Checks how qualified names are joined, how AddUnit stamps nested types, and which of them reach
 * the index. The two helpers build small unstamped trees, which the tests hand to a project and
 * then read back through Units and TypeIndex.
 */
#include "internal/ast/model.h"

#include <gtest/gtest.h>

namespace corvantis::ast {
namespace {

// Leaves File, Package and Enclosing empty, so whatever the tests read there was put in by
// AddUnit.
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
  struct Case {
    const char* package;
    const char* enclosing;
    const char* want;
  } cases[] = {
      {"", "", "Inner"},
      {"p.q", "", "p.q.Inner"},
      {"", "Outer", "Outer.Inner"},
      {"p", "Outer.Mid", "p.Outer.Mid.Inner"},
  };
  // Sets the name parts by hand, without AddUnit, so that only the joining is tested. The cases
  // cover Package and Enclosing each empty and filled.
  for (const auto& c : cases) {
    TypeDecl t;
    t.Name = "Inner";
    t.Package = c.package;
    t.Enclosing = c.enclosing;
    EXPECT_EQ(c.want, t.QualifiedName()) << c.package << " " << c.enclosing;
  }
}

TEST(ModelTest, AddUnitStampsEveryDepthAndIndexesTopLevelAndDirectNestedTypes) {
  auto project = NewProject();
  EXPECT_TRUE(project->TypeIndex.empty());

  std::vector<std::unique_ptr<TypeDecl>> deeper;
  deeper.push_back(type("Deep"));
  std::vector<std::unique_ptr<TypeDecl>> inner;
  inner.push_back(type("Inner", std::move(deeper)));
  project->AddUnit(unit("Outer.java", "", type("Outer", std::move(inner))));

  // These raw pointers stay usable while the project lives, even after a second AddUnit, because
  // each type sits in its own heap allocation.
  const TypeDecl* outer = project->Units.at(0)->Types.at(0).get();
  const TypeDecl* in = outer->InnerTypes.at(0).get();
  const TypeDecl* deep = in->InnerTypes.at(0).get();
  for (const TypeDecl* t : {outer, in, deep}) EXPECT_EQ("Outer.java", t->File) << t->Name;
  EXPECT_EQ("Outer", outer->QualifiedName());
  EXPECT_EQ("Outer.Inner", in->QualifiedName());
  EXPECT_EQ("Outer.Inner.Deep", deep->QualifiedName());
  EXPECT_EQ(outer, project->TypeIndex.at("Outer"));
  EXPECT_EQ(in, project->TypeIndex.at("Outer.Inner"));
  EXPECT_EQ(2u, project->TypeIndex.size());  // two levels deep is not indexed

  // The same shape in package p: its keys begin with "p.", so they stand beside the first unit's
  // entries instead of replacing them.
  std::vector<std::unique_ptr<TypeDecl>> deeper2;
  deeper2.push_back(type("Deep"));
  std::vector<std::unique_ptr<TypeDecl>> inner2;
  inner2.push_back(type("Inner", std::move(deeper2)));
  project->AddUnit(unit("p/Outer.java", "p", type("Outer", std::move(inner2))));
  const TypeDecl* pin = project->Units.at(1)->Types.at(0)->InnerTypes.at(0).get();
  const TypeDecl* pdeep = pin->InnerTypes.at(0).get();
  EXPECT_EQ("p", pdeep->Package);
  EXPECT_EQ("p/Outer.java", pdeep->File);
  EXPECT_EQ("p.Outer.Inner", pin->QualifiedName());
  EXPECT_EQ("p.Outer.Inner.Deep", pdeep->QualifiedName());
  EXPECT_EQ(pin, project->TypeIndex.at("p.Outer.Inner"));
}

// Both files declare a.B and so share one key. Both units are kept, while the index points to the
// type added last.
TEST(ModelTest, LaterUnitReplacesTheIndexEntry) {
  auto project = NewProject();
  project->AddUnit(unit("one/B.java", "a", type("B")));
  project->AddUnit(unit("two/B.java", "a", type("B")));
  EXPECT_EQ(2u, project->Units.size());
  // An ASSERT, so that a wrong size ends the test before the lookup below, which throws on a
  // missing key.
  ASSERT_EQ(1u, project->TypeIndex.size());
  EXPECT_EQ("two/B.java", project->TypeIndex.at("a.B")->File);
}

}  // namespace
}  // namespace corvantis::ast
