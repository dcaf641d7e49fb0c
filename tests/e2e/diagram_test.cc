#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

std::string written(const std::string& path) { return "\033[38;5;78m✓ Written: " + path + "\033[0m\n"; }

struct Tree {
  TempDir dir;
  Tree() {
    dir.Write("src/a/b/Shape.java", "package a.b;\n\npublic interface Shape {\n  double area();\n}\n");
    dir.Write("src/a/b/Circle.java",
              "package a.b;\n\npublic class Circle implements Shape {\n  private double r;\n"
              "  public double area() { return r * r; }\n}\n");
    dir.Write("src/c/Canvas.java",
              "package c;\n\nimport a.b.Shape;\nimport java.util.List;\n\n"
              "public class Canvas {\n  private List<Shape> shapes;\n}\n");
  }
  RunResult diagram(std::vector<std::string> args) const {
    args.insert(args.begin(), {"diagram", "src"});
    return RunCorvantis(args, {.cwd = dir.path(), .env = {}});
  }
  fs::path at(const std::string& relative) const { return fs::path(dir.path()) / relative; }
};

TEST(Diagram, WritesTheChosenFormat) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::vector<std::string> files;
    bool defaultPackage;
  };
  const std::vector<Case> cases = {
      {"default mermaid", {}, written("out/classes.mmd"), {"out/classes.mmd"}, false},
      {"dot",
       {"--diagram-format", "dot", "--output-dir", "d/o/t"},
       written("d/o/t/classes.dot"),
       {"d/o/t/classes.dot"},
       false},
      {"split", {"--split-packages"}, "", {"out/a.b.mmd", "out/c.mmd"}, false},
      {"split with default package",
       {"--split-packages"},
       "",
       {"out/a.b.mmd", "out/c.mmd", "out/default.mmd"},
       true},
  };
  for (const auto& c : cases) {
    Tree tree;
    if (c.defaultPackage) tree.dir.Write("src/Main.java", "public class Main {}\n");
    RunResult r = tree.diagram(c.args);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out) << c.name;
    }
    std::string lines;
    for (const auto& f : c.files) {
      EXPECT_TRUE(fs::is_regular_file(tree.at(f))) << c.name << ": " << f;
      EXPECT_FALSE(Slurp(tree.at(f)).empty()) << c.name << ": " << f;
      lines += written(f);
    }
    // Split diagrams come in no fixed order: compare the set of lines.
    if (c.out.empty()) {
      std::multiset<std::string> got, want;
      std::istringstream g(r.out), w(lines);
      for (std::string l; std::getline(g, l);) got.insert(l);
      for (std::string l; std::getline(w, l);) want.insert(l);
      EXPECT_EQ(got, want) << c.name;
    }
  }
}

TEST(Diagram, LongPackageNamesGiveSafeDistinctFileNames) {
  // Two packages of 300 bytes that differ only at the end; each directory
  // level stays under the file system's limit on a name.
  std::string stem, dirs;
  for (int i = 0; i < 30; ++i) {
    stem += "segment" + std::to_string(i % 10) + "xx.";
    dirs += "segment" + std::to_string(i % 10) + "xx/";
  }
  Tree tree;
  for (const char* last : {"one", "two"}) {
    tree.dir.Write("src/" + dirs + last + "/A.java", "package " + stem + last + ";\nclass A {}\n");
  }
  RunResult r = tree.diagram({"--split-packages"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(tree.at("out"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);  // a.b, c and the two long ones
  EXPECT_EQ(names[0], "a.b.mmd");
  EXPECT_EQ(names[1], "c.mmd");
  for (size_t i : {size_t{2}, size_t{3}}) {
    EXPECT_LE(names[i].size(), 255u) << names[i];
    EXPECT_TRUE(names[i].starts_with(stem.substr(0, 200) + "-")) << names[i];
    EXPECT_TRUE(names[i].ends_with(".mmd")) << names[i];
  }
  EXPECT_NE(names[2], names[3]);
}

TEST(Diagram, FailuresEndWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"unknown format",
       {"--diagram-format", "svg"},
       "unknown diagram format \"svg\": valid values are mermaid, dot"},
      {"blocked mermaid", {"--output-dir", "blocked"}, "blocked"},
      {"blocked dot", {"--output-dir", "blocked/sub", "--diagram-format", "dot"}, "blocked"},
  };
  for (const auto& c : cases) {
    Tree tree;
    tree.dir.Write("blocked", "not a directory");
    RunResult r = tree.diagram(c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(r.err.starts_with("Error: ")) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(fs::exists(tree.at("out"))) << c.name;
    EXPECT_EQ(Slurp(tree.at("blocked")), "not a directory") << c.name;
  }
}

}  // namespace
}  // namespace corvantis::e2e
