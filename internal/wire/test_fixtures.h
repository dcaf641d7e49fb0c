// The service's fixture upload, shared by the tests of the wire format and of
// the results service, which edit it one field at a time.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "internal/base/fs.h"

namespace corvantis::wire::testing {

/// Three findings (critical and warning Low Coupling, info Information
/// Expert), two classes and one pattern suggestion.
inline nlohmann::ordered_json FixtureBody() {
  auto text = base::ReadFile(std::string(CORVANTIS_SOURCE_DIR) + "/internal/wire/testdata/upload.json");
  EXPECT_TRUE(text.has_value());
  return nlohmann::ordered_json::parse(text.value_or("{}"));
}

inline std::string FixtureText() { return FixtureBody().dump(); }

}  // namespace corvantis::wire::testing
