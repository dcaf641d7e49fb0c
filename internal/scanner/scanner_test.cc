/*
 * Checks the directory walk, the duplicate-file removal, the path filters, the path cleaning and
 * the "**" patterns declared in the scanner header. The walk tests build a scratch tree on disk,
 * add links or change modes where needed, run the walk and compare the returned paths in exact
 * order, since the order itself is part of the contract. The filter, cleaning and pattern tests
 * are tables of inputs and expected results and touch no files. Two walk tests also change
 * process-wide state, the working directory or the effective user, and put it back before the
 * scratch tree is removed.
 */
#include "internal/scanner/scanner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace corvantis::scanner {
namespace {

namespace fs = std::filesystem;

// A scratch tree of empty files, removed with the object.
class Tree {
 public:
  // mkdtemp overwrites the X's in place and returns the same buffer, so the template has to be a
  // writable local array, and root_ keeps a copy that outlives it.
  explicit Tree(std::initializer_list<std::string> files) {
    char tmpl[] = "/tmp/scanner_test_XXXXXX";
    root_ = ::mkdtemp(tmpl);
    for (const auto& f : files) add(f);
  }
  // The error_code overloads record a failure in ec instead of throwing, so cleanup cannot throw
  // out of the destructor.
  ~Tree() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  // Parents are created first because ofstream does not make directories. The contents are the
  // same throughout, so a test that expects two of these files shows that equal text does not make
  // them one file.
  void add(const std::string& rel) const {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "class X {}\n";
  }
  const std::string& root() const { return root_; }
  // Walk results with the root prefix removed, for readable expectations.
  std::vector<std::string> find(const config::Filters* filters, const std::string& root = "") const {
    auto found = FindJavaFiles(root.empty() ? root_ : root, filters);
    EXPECT_TRUE(found.has_value());
    std::vector<std::string> rel;
    // Only a path below root_ is shortened, the extra 1 dropping the slash; one outside it is kept
    // whole, so a stray result shows up in the comparison.
    for (const auto& f : *found) rel.push_back(f.starts_with(root_ + "/") ? f.substr(root_.size() + 1) : f);
    return rel;
  }

 private:
  // Has no trailing slash, so callers add "/" before a relative name.
  std::string root_;
};

using Paths = std::vector<std::string>;

// Entries are ordered by name within their directory, not by full path: "a" sorts before "a.java",
// so all of a/ comes first, although "a.java" is less than "a/Z.java" as a string ("." is below
// "/"). Upper case sorts before lower case, and both the suffix and the skipped names are
// case-sensitive: Readme.JAVA is left out and Build/ is entered.
TEST(FindJavaFiles, WalksInByteOrderDepthFirstAndSkipsOutputDirs) {
  Tree t({"B.java", "A.java", "a/Z.java", "a/b/C.java", "a.java", "Readme.JAVA", "notes.txt",
          ".hidden/H.java", "build/X.java", "target/X.java", "node_modules/X.java", ".git/X.java",
          ".svn/X.java", "a/b/build/Y.java", "deep/target/Y.java", "buildx/Ok.java", "Build/Ok.java"});
  EXPECT_EQ(t.find(nullptr), (Paths{".hidden/H.java", "A.java", "B.java", "Build/Ok.java", "a/Z.java",
                                    "a/b/C.java", "a.java", "buildx/Ok.java"}));
}

TEST(FindJavaFiles, RootForms) {
  Tree t({"build/X.java", "src/A.java"});
  // Paths keep the root as given, in cleaned form.
  EXPECT_EQ(t.find(nullptr, t.root() + "/./src/"), (Paths{"src/A.java"}));
  EXPECT_EQ(t.find(nullptr, t.root() + "//src/../src"), (Paths{"src/A.java"}));
  // A root named like a skipped directory is not entered either.
  EXPECT_EQ(t.find(nullptr, t.root() + "/build"), Paths{});
  // The trailing slash must not hide the directory's name from the skip check.
  EXPECT_EQ(t.find(nullptr, t.root() + "/build/"), Paths{});
  // A missing root is an empty walk, not an error.
  EXPECT_EQ(t.find(nullptr, t.root() + "/missing"), Paths{});
  // A file root yields itself.
  EXPECT_EQ(t.find(nullptr, t.root() + "/src/A.java"), (Paths{"src/A.java"}));
}

// The working directory belongs to the whole process, so it is restored before the expectations
// run and before the tree is deleted. Neither "./src" nor "." leaves a "./" in front of the
// results.
TEST(FindJavaFiles, RelativeRootGivesRelativePaths) {
  Tree t({"src/p/A.java"});
  auto cwd = fs::current_path();
  fs::current_path(t.root());
  auto dotted = FindJavaFiles("./src", nullptr);
  auto dot = FindJavaFiles(".", nullptr);
  fs::current_path(cwd);
  EXPECT_EQ(*dotted, (Paths{"src/p/A.java"}));
  EXPECT_EQ(*dot, (Paths{"src/p/A.java"}));
}

TEST(FindJavaFiles, DoesNotFollowLinksToDirectories) {
  Tree t({"real/R.java"});
  fs::create_directory_symlink(t.root() + "/real", t.root() + "/link");
  fs::create_symlink(t.root() + "/real/R.java", t.root() + "/L.java");
  // This link leads from inside the tree back to its top; a walk that entered it would come round
  // to real/ again.
  fs::create_directory_symlink(t.root(), t.root() + "/real/loop");
  // A link to a file is an ordinary entry; links to directories are not entered.
  // The file it names counts once, under the name the walk meets first.
  EXPECT_EQ(t.find(nullptr), (Paths{"L.java"}));
  // The root itself is followed: the user named it.
  EXPECT_EQ(t.find(nullptr, t.root() + "/link"), Paths{"link/R.java"});
}

TEST(FindJavaFiles, AFileReachedAgainIsNamedAndLeftOut) {
  Tree t({"a/A.java", "b/B.java"});
  // A relative link target is resolved from the link's own directory, b, so this names a/A.java.
  fs::create_symlink("../a/A.java", t.root() + "/b/Link.java");
  fs::create_hard_link(t.root() + "/b/B.java", t.root() + "/b/Hard.java");
  std::vector<Skipped> skipped;
  auto found = FindJavaFiles(t.root(), nullptr, &skipped);
  ASSERT_TRUE(found.has_value());
  const std::string r = t.root() + "/";
  EXPECT_EQ(*found, (Paths{r + "a/A.java", r + "b/B.java"}));
  ASSERT_EQ(skipped.size(), 2u);
  // Skipped entries follow the walk too: Hard.java sorts before Link.java within b/.
  EXPECT_EQ(skipped[0].Path, r + "b/Hard.java");
  EXPECT_EQ(skipped[0].Reason, "the same file as \"" + r + "b/B.java\"");
  EXPECT_EQ(skipped[1].Path, r + "b/Link.java");

  // Named one by one, a file counts once too; one that cannot be examined stays for the reader.
  skipped.clear();
  // Identity comes from the file, not the spelling, so "a/../a/A.java" is a repeat of "a/A.java".
  // It is reported as it was given, uncleaned, and missing.java keeps its place in the order.
  EXPECT_EQ(
      DistinctFiles({r + "a/A.java", r + "b/Link.java", r + "a/../a/A.java", "missing.java", r + "b/B.java"},
                    &skipped),
      (Paths{r + "a/A.java", "missing.java", r + "b/B.java"}));
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[1].Path, r + "a/../a/A.java");
  EXPECT_EQ(skipped[1].Reason, "the same file as \"" + r + "a/A.java\"");
}

TEST(FindJavaFiles, SkipsUnreadableDirectoriesSilently) {
  Tree t({"a/A.java", "locked/L.java", "z/Z.java"});
  // mkdtemp creates the root for its owner alone; mode 0755 lets the other user list and enter it,
  // so that only locked/ is out of reach.
  fs::permissions(t.root(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  fs::permissions(t.root() + "/locked", fs::perms::none);
  // Root reads everything; drop to an unprivileged user for the walk.
  bool dropped = ::geteuid() == 0 && ::seteuid(65534) == 0;
  // Still being root here means the switch failed, and the walk would then read locked/ regardless
  // of its mode.
  if (::geteuid() == 0) GTEST_SKIP() << "cannot drop root privileges";
  auto found = t.find(nullptr);
  // Root is taken back before the tree's destructor runs, which needs it to delete files that root
  // created.
  if (dropped) {
    EXPECT_EQ(::seteuid(0), 0);
  }
  EXPECT_EQ(found, (Paths{"a/A.java", "z/Z.java"}));
}

// Default filters drop UserTests.java by its name and FooTest.java as a test too, while
// Testing.java stays. With the test rule off, the package com.example is looked for as com/example
// in the path, which leaves out org/Other.java.
TEST(FindJavaFiles, AppliesFilters) {
  Tree t({"src/main/java/com/example/Testing.java", "src/main/java/com/example/UserTests.java",
          "src/test/java/com/example/FooTest.java", "src/main/java/org/Other.java"});
  config::Filters defaults;
  EXPECT_EQ(t.find(&defaults),
            (Paths{"src/main/java/com/example/Testing.java", "src/main/java/org/Other.java"}));
  config::Filters pkg;
  pkg.ExcludeTests = false;
  pkg.IncludePackages = {"com.example"};
  EXPECT_EQ(t.find(&pkg),
            (Paths{"src/main/java/com/example/Testing.java", "src/main/java/com/example/UserTests.java",
                   "src/test/java/com/example/FooTest.java"}));
}

struct FilterCase {
  const char* name;
  config::Filters filters;
  std::vector<std::pair<std::string, bool>> paths;  // path, accepted
};

// The struct is filled by position: packages before patterns, include before exclude, and the test
// flag last although it comes first here. The four lists share a type, so a swapped pair would
// still compile.
config::Filters F(bool tests, std::vector<std::string> inPkg, std::vector<std::string> exPkg,
                  std::vector<std::string> inPat, std::vector<std::string> exPat) {
  return config::Filters{std::move(inPkg), std::move(exPkg), std::move(inPat), std::move(exPat), tests};
}

// Patterns see only the base name: "a*" rejects b/a.java but not a/x.java. A malformed include
// matches nothing yet still makes the list non-empty, so A.java is rejected, whereas a malformed
// exclude rejects nothing.
TEST(MatchesFilter, Table) {
  const std::vector<FilterCase> cases = {
      {"test files by default",
       F(true, {}, {}, {}, {}),
       {{"src/test/java/FooTest.java", false},
        {"src/main/java/UserTests.java", false},
        {"src/main/java/ParserTestCase.java", false},
        {"src/main/java/Testing.java", true},
        {"a/tests/Foo.java", false},
        {"test/Foo.java", true},  // a root named test has no leading slash
        {"src/Test/Foo.java", true},
        {"src/main/java/footest.java", true}}},
      {"test files kept", F(false, {}, {}, {}, {}), {{"src/test/java/FooTest.java", true}}},
      {"exclude pattern on base name",
       F(true, {}, {}, {}, {"*Dto.java"}),
       {{"a/b/c/UserDto.java", false},
        {"UserDto.java", false},
        {"Dto/User.java", true},
        {"a/UserDtoX.java", true}}},
      {"include pattern narrows",
       F(true, {}, {}, {"*Service.java"}, {}),
       {{"a/UserService.java", true}, {"a/User.java", false}}},
      {"include package as substring",
       F(true, {"com.example"}, {}, {}, {}),
       {{"src/com/example/A.java", true},
        {"src/com/examples/A.java", true},
        {"src/org/A.java", false},
        {"src/com.example/A.java", false}}},
      {"empty package keeps all", F(true, {""}, {}, {}, {}), {{"x/A.java", true}}},
      {"exclude package beats include",
       F(true, {"com.example"}, {"com.example.internal"}, {}, {}),
       {{"com/example/internal/X.java", false}, {"com/example/X.java", true}}},
      {"exclude pattern beats include",
       F(true, {}, {}, {"*.java"}, {"A*.java"}),
       {{"x/A.java", false}, {"x/B.java", true}}},
      {"test rule beats include", F(true, {}, {}, {"*Test.java"}, {}), {{"FooTest.java", false}}},
      {"globs",
       F(true, {}, {}, {"[AB]?.java", "\\*.java", "C*"}, {}),
       {{"p/AX.java", true},
        {"p/A.java", false},
        {"p/*.java", true},
        {"p/X.java", false},
        {"Cat.java", true}}},
      {"malformed globs match nothing",
       F(true, {}, {}, {"[AB.java", "A.java\\"}, {"[x"}),
       {{"p/[AB.java", false}, {"A.java\\", false}, {"A.java", false}}},
      {"pattern never sees directories",
       F(true, {}, {}, {"a/*.java", "*"}, {"a*"}),
       {{"a/x.java", true}, {"b/a.java", false}}},
  };
  for (const auto& c : cases) {
    for (const auto& [path, want] : c.paths) {
      EXPECT_EQ(matchesFilter(path, c.filters), want) << c.name << ": " << path;
    }
  }
}

// A ".." cancels the named element before it, so "../../a/.." gives "../..", where the leading
// ones have nothing to cancel. At "/" there is no parent, so "/../a" becomes "/a", and a path that
// cancels out entirely becomes ".".
TEST(CleanPath, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "."},       {".", "."},        {"./src", "src"}, {"src/", "src"},
      {"a//b", "a/b"}, {"a/./b/", "a/b"}, {"a/../b", "b"},  {"../x", "../x"},
      {"/", "/"},      {"/../a", "/a"},   {"a/..", "."},    {"../../a/..", "../.."},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(cleanPath(in), want) << in;
}

}  // namespace
}  // namespace corvantis::scanner

namespace corvantis::scanner {
namespace {

TEST(PathPatterns, MatchEndsAtDirectoryBoundaries) {
  struct Case {
    std::vector<std::string> patterns;
    std::string path;
    bool want;
  };
  for (const Case& c : std::vector<Case>{
           {{"**/generated/**"}, "src/main/generated/p/A.java", true},
           {{"**/generated/**"}, "generated/A.java", true},
           {{"**/generated/**"}, "src/regenerated/A.java", false},
           {{"generated/*.java"}, "src/generated/A.java", true},
           {{"generated/*.java"}, "src/generated/p/A.java", false},  // "*" stays in one directory
           {{"A?.java"}, "src/AB.java", true},
           {{"A?.java"}, "src/ABC.java", false},
           {{"legacy/**"}, "mylegacy/A.java", false},  // a name is not cut in the middle
           {{"*.java"}, "A.java", true},
           {{"x.java", "y.java"}, "src/y.java", true},
           {{"a+b(c).java"}, "src/a+b(c).java", true},  // regex characters are plain text
           {{}, "A.java", false},
       }) {
    EXPECT_EQ(PathPatterns(c.patterns).Matches(c.path), c.want) << c.path;
  }
}

}  // namespace
}  // namespace corvantis::scanner
