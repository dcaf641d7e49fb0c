// Parsed Java fixtures: relations checked against the "relation:" comments
// beside the code, and the diagrams of the same project rendered by Graphviz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/relations.h"
#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  ast::Project project;
  std::string expected;  // one "From | To | Kind" line per relation: comment
};

Fixture loadFixture() {
  Fixture f;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(std::string(CORVANTIS_TESTDATA) + "/fixture"))
    files.push_back(e.path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
  for (const auto& path : files) {  // Order.java first, then Main.java
    const std::string file = path.string();
    std::string text = lexer::DecodeUTF8(testing::readFile(file));
    auto out = parser::ParseSource(text, file);
    EXPECT_TRUE(out.Errors.empty()) << path << ": " << (out.Errors.empty() ? "" : out.Errors.front());
    f.project.AddUnit(std::move(out.Unit));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (auto at = line.find("// relation: "); at != std::string::npos)
        f.expected += line.substr(at + 13) + "\n";
    }
  }
  return f;
}

TEST(Fixture, RelationsMatchTheComments) {
  Fixture f = loadFixture();
  std::string got;
  for (const auto& r : BuildRelations(f.project))
    got += r.From + " | " + r.To + " | " + std::string(ToString(r.Kind)) + "\n";
  EXPECT_EQ(got, f.expected);
}

TEST(Fixture, DotRenders) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  Fixture f = loadFixture();
  std::string path = ::testing::TempDir() + "uml_fixture.dot";
  std::ofstream(path, std::ios::binary) << GenerateDOT(f.project, BuildRelations(f.project));
  std::string cmd = "dot -Tsvg " + path + " -o " + path + ".svg 2>" + path + ".err";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");
}

}  // namespace
}  // namespace corvantis::uml
