/*
 * Runs the diagram command on small Java source trees and checks its exit status, its messages and
 * the files it leaves behind. Most tests build a Tree, three sources in two packages, and run the
 * program inside it, so relative output paths land in a temporary directory that belongs to that
 * Tree. Tests that need other sources fill a TempDir themselves. Sources and configuration must be
 * written before the run, and a fresh directory for each case keeps files of one run from
 * satisfying the checks of another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

// The exact line for one written file, colour sequences and newline included. The colour is
// expected although the output is a pipe, because these runs leave --color at its default, always.
std::string written(const std::string& path) { return "\033[38;5;78m✓ Written: " + path + "\033[0m\n"; }

// The directory lives as long as the Tree, so files must be read while the Tree still exists.
struct Tree {
  TempDir dir;
  // Circle and Shape are related within one package, Canvas reaches into the other through its
  // import, and List is a type from outside the project. The tests on packages and library types
  // rely on exactly these relations.
  Tree() {
    dir.Write("src/a/b/Shape.java", "package a.b;\n\npublic interface Shape {\n  double area();\n}\n");
    dir.Write("src/a/b/Circle.java",
              "package a.b;\n\npublic class Circle implements Shape {\n  private double r;\n"
              "  public double area() { return r * r; }\n}\n");
    dir.Write("src/c/Canvas.java",
              "package c;\n\nimport a.b.Shape;\nimport java.util.List;\n\n"
              "public class Canvas {\n  private List<Shape> shapes;\n}\n");
  }
  // The vector is taken by value so that the command and its path can be put in front of the
  // caller's options.
  RunResult diagram(std::vector<std::string> args) const {
    args.insert(args.begin(), {"diagram", "src"});
    return RunCorvantis(args, {.cwd = dir.path(), .env = {}});
  }
  fs::path at(const std::string& relative) const { return fs::path(dir.path()) / relative; }
};

TEST(Diagram, WritesTheChosenFormat) {
  // An empty out means that the order of the lines is not fixed; the expected lines are then built
  // from files.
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
    // A new Tree for each case, because two cases write the same split files.
    Tree tree;
    // A class without a package declaration has no package name to use, so its diagram is expected
    // in default.mmd.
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
      // A multiset ignores order but still counts repeats, so a file reported twice fails the
      // comparison.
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
  // Each pass adds 11 bytes, so the stem ends at 330, beyond the 255 allowed for a file name
  // below. The directories repeat the same segments, one per level.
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
  // A directory is listed in no particular order; sorting puts a.b and c ahead of the two names
  // that start with "segment".
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);  // a.b, c and the two long ones
  EXPECT_EQ(names[0], "a.b.mmd");
  EXPECT_EQ(names[1], "c.mmd");
  for (size_t i : {size_t{2}, size_t{3}}) {
    EXPECT_LE(names[i].size(), 255u) << names[i];
    // The readable part is cut after 200 bytes, where both packages are still identical. Whatever
    // tells the two files apart must therefore come after the dash.
    EXPECT_TRUE(names[i].starts_with(stem.substr(0, 200) + "-")) << names[i];
    EXPECT_TRUE(names[i].ends_with(".mmd")) << names[i];
  }
  EXPECT_NE(names[2], names[3]);
}

// The Tree's packages: a.b (Shape, Circle) and c (Canvas, whose List<Shape>
// is one relation to a.b through its import).
TEST(Diagram, PackageLevel) {
  struct Case {
    const char* format;
    std::string file;
    std::vector<std::string> holds;
  };
  // The packages are numbered from 0, a.b before c, and the arrow runs from the package that uses
  // to the one that is used, with the number of relations as its label. A single class is written
  // "1 class", without the plural.
  const std::vector<Case> cases = {
      {"mermaid",
       "out/packages.mmd",
       {"  class P0[\"a.b\"] {\n    <<package>>\n    2 classes\n  }\n",
        "  class P1[\"c\"] {\n    <<package>>\n    1 class\n  }\n", "  P1 ..> P0 : 1\n"}},
      {"dot", "out/packages.dot", {"[label=\"a.b\\n2 classes\"]", "p1 -> p0 [xlabel=\"1\"];"}},
  };
  for (const auto& c : cases) {
    Tree tree;
    RunResult r = tree.diagram({"--level", "package", "--diagram-format", c.format});
    EXPECT_EQ(r.status, 0) << c.format << "\n" << r.err;
    // The whole output is compared, so a package diagram reports one file and nothing more.
    EXPECT_EQ(r.out, written(c.file)) << c.format;
    const std::string text = Slurp(tree.at(c.file));
    for (const auto& piece : c.holds)
      EXPECT_NE(text.find(piece), std::string::npos) << c.format << ": " << piece << "\n" << text;
    EXPECT_FALSE(fs::exists(tree.at("out/classes.mmd"))) << c.format;
  }
  // The class level stays the default, and is named in any letter case.
  Tree tree;
  RunResult r = tree.diagram({"--level", "CLASS"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, written("out/classes.mmd"));
}

// Package names from template sources and broken files become file names
// without "$", braces, slashes or control characters, and no two packages
// share a file, whatever their names have in common.
TEST(Diagram, SplitFileNamesAreSafeAndDistinct) {
  // However the parser reads "${package}", it is one package.
  const std::vector<std::string> packages = {"${package}", "a.b", "A.B", "a_b", "x_y"};
  for (const char* format : {"mermaid", "dot"}) {
    TempDir dir;
    // The sources all lie directly in src, so each package name can come only from its declaration
    // and not from a directory.
    for (size_t i = 0; i < packages.size(); ++i)
      dir.Write("src/P" + std::to_string(i) + ".java",
                "package " + packages[i] + ";\nclass P" + std::to_string(i) + " {}\n");
    RunResult r = RunCorvantis({"diagram", "src", "--split-packages", "--diagram-format", format},
                               {.cwd = dir.path(), .env = {}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The second set holds the names in lower case, as a file system that ignores letter case
    // would compare them.
    std::set<std::string> names, folded;
    for (const auto& entry : fs::directory_iterator(fs::path(dir.path()) / "out")) {
      const std::string name = entry.path().filename();
      names.insert(name);
      std::string lower = name;
      // tolower is undefined for negative values other than EOF, and a plain char may be negative
      // for bytes above 127, hence the cast to unsigned char first.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      folded.insert(lower);
      EXPECT_EQ(name.find_first_of("${}/\\\t\n"), std::string::npos) << name;
      // A leading dot would make the file a hidden one.
      EXPECT_FALSE(name.starts_with(".")) << name;
    }
    // Every package got a file of its own, even where letter case is all that differs.
    EXPECT_EQ(names.size(), packages.size()) << format;
    // The packages a.b and A.B would fold to the same name. Five distinct folded names, with A.B
    // keeping its own as checked below, mean that a.b has to be written under an altered one.
    EXPECT_EQ(folded.size(), packages.size()) << format;
    const std::string ext = std::string(".") + (std::string(format) == "dot" ? "dot" : "mmd");
    EXPECT_TRUE(names.contains("A.B" + ext) && names.contains("a_b" + ext) && names.contains("x_y" + ext))
        << format << ": names that need no change keep them";
  }
}

// Past what dot lays out in reasonable time classes.dot is still written, for
// sfdp, and one line says so and names the views to read; analyze goes on
// with the other formats and succeeds.
TEST(Diagram, LargeClassDiagramIsWrittenForSfdp) {
  TempDir dir;
  // 100 classes with 16 fields each give 1600 relations. The number i * 16 + f never repeats, so
  // each field has a type of its own: class 3, field 5 uses Dep53. None of the Dep types is
  // declared in the sources.
  for (int i = 0; i < 100; ++i) {
    std::string fields;
    for (int f = 0; f < 16; ++f)
      fields += "  private Dep" + std::to_string(i * 16 + f) + " f" + std::to_string(f) + ";\n";
    dir.Write(
        "src/p" + std::to_string(i % 10) + "/C" + std::to_string(i) + ".java",
        "package p" + std::to_string(i % 10) + ";\nclass C" + std::to_string(i) + " {\n" + fields + "}\n");
  }
  const std::string note =
      "classes.dot has 1600 relations, more than dot lays out in reasonable time: it asks for sfdp "
      "(layout=sfdp, overlap=prism, splines=false, outputorder=edgesfirst). corvantis diagram --level "
      "package "
      "draws the packages, --split-packages one diagram per package";
  RunResult r = RunCorvantis({"diagram", "src", "--diagram-format", "dot"}, {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The note follows the written line on standard output in a colour of its own; it is no error,
  // so the status stays 0.
  EXPECT_EQ(r.out, written("out/classes.dot") + "\033[38;5;245m" + note + "\033[0m\n");
  const std::string dot = Slurp((fs::path(dir.path()) / "out/classes.dot").string());
  EXPECT_NE(dot.find("  layout=sfdp;\n  overlap=prism;\n  splines=false;\n  outputorder=edgesfirst;\n"),
            std::string::npos);
  // One line for each of the 1600 relations, one for each of the 1600 Dep types, one for each of
  // the 100 classes and 12 for the rest of the file, 3312 in all. A line added to the fixed part
  // of the file changes the 12.
  EXPECT_EQ(std::count(dot.begin(), dot.end(), '\n'), 1600 + 1600 + 100 + 12);

  r = RunCorvantis({"analyze", "src", "--format", "dot,json", "--color", "never"},
                   {.cwd = dir.path(), .env = {}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
  // The JSON report proves that the note about the dot file did not stop the formats after it.
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "out/report.json"));
}

// diagrams.library_types: false leaves the types outside the project, and
// their edges, out of both class diagrams.
TEST(Diagram, LibraryTypesFromTheConfiguration) {
  for (bool library : {true, false}) {
    Tree tree;
    // fmt prints a bool as true or false, which is just how YAML spells it.
    tree.dir.Write("corvantis.yaml", fmt::format("diagrams:\n  library_types: {}\n", library));
    // Both runs write to the same output directory; the extensions keep the two diagrams apart.
    for (const char* format : {"dot", "mermaid"}) {
      RunResult r = tree.diagram({"--config", "corvantis.yaml", "--diagram-format", format});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string dot = Slurp(tree.at("out/classes.dot").string());
    const std::string mmd = Slurp(tree.at("out/classes.mmd").string());
    // The relation between the project's own classes must be there with either setting.
    EXPECT_NE(dot.find("  c_Canvas -> a_b_Shape [arrowhead=open];"), std::string::npos) << dot;
    EXPECT_NE(mmd.find("  Canvas --> Shape\n"), std::string::npos) << mmd;
    // Comparing the result of the search with library makes one line serve both settings: the text
    // must be present when it is true and absent when it is false.
    EXPECT_EQ(dot.find("  List [label=\"«library»\\nList\"") != std::string::npos, library) << dot;
    EXPECT_EQ(dot.find("c_Canvas -> List") != std::string::npos, library) << dot;
    EXPECT_EQ(mmd.find("  class List\n  <<library>> List\n") != std::string::npos, library) << mmd;
    EXPECT_EQ(mmd.find("Canvas o-- List") != std::string::npos, library) << mmd;
  }
}

TEST(Diagram, FailuresEndWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // The first three are refused because of the options alone. The last two name an output
  // directory that cannot be created, because a regular file holds that name or the name of its
  // parent. For these only the path is looked for in the message.
  const std::vector<Case> cases = {
      {"unknown format",
       {"--diagram-format", "svg"},
       "unknown diagram format \"svg\": valid values are mermaid, dot"},
      {"unknown level",
       {"--level", "module"},
       "unknown diagram level \"module\": valid values are class, package"},
      {"split packages",
       {"--level", "package", "--split-packages"},
       "--split-packages splits the class diagram"},
      {"blocked mermaid", {"--output-dir", "blocked"}, "blocked"},
      {"blocked dot", {"--output-dir", "blocked/sub", "--diagram-format", "dot"}, "blocked"},
  };
  for (const auto& c : cases) {
    Tree tree;
    // Written for each case, so the check of its content below also covers the runs that never
    // name it.
    tree.dir.Write("blocked", "not a directory");
    RunResult r = tree.diagram(c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(r.err.starts_with("Error: ")) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    // No file may be reported as written by a run that fails.
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(fs::exists(tree.at("out"))) << c.name;
    // The file in the way must be left as it was, neither removed nor replaced by a directory.
    EXPECT_EQ(Slurp(tree.at("blocked")), "not a directory") << c.name;
  }
}

}  // namespace
}  // namespace corvantis::e2e
