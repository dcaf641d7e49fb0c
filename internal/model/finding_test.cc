// A finding's details are written in the order of their names, whatever
// order the checks add them in; reports and stored results depend on it.
#include "internal/model/finding.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace corvantis::model {
namespace {

TEST(Details, KeepNamesInByteOrderWithOneValueEach) {
  Details d;
  d["source_lines"] = "3-9";
  d["cbo"] = "12";
  d["Zeta"] = "upper case sorts first";
  d["duplicate_file"] = "B.java";
  d["cbo"] = "13";  // replaces, never adds a second
  std::string order;
  for (const auto& [name, value] : d) order += name + "=" + value + ";";
  EXPECT_EQ(order, "Zeta=upper case sorts first;cbo=13;duplicate_file=B.java;source_lines=3-9;");
  EXPECT_EQ(d.size(), 4u);
  EXPECT_EQ(d.at("duplicate_file"), "B.java");
  EXPECT_EQ(d.count("cbo"), 1u);
  EXPECT_EQ(d.count("cb"), 0u);
  EXPECT_THROW((void)d.at("missing"), std::out_of_range);
  EXPECT_EQ(d, (Details{{"source_lines", "3-9"},
                        {"duplicate_file", "B.java"},
                        {"cbo", "13"},
                        {"Zeta", "upper case sorts first"}}));
  EXPECT_TRUE(Details().empty());
}

}  // namespace
}  // namespace corvantis::model
