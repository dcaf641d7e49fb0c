// The rule registry: one entry per check, the single source of what a rule
// is called, which principle it speaks for, how it is switched and tuned, and
// how to fix what it finds. The analyzer, the help, the SARIF report, the
// configuration and docs/rules.md all read it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "internal/model/finding.h"

namespace corvantis::model {

struct Rule {
  model::Check Check;
  std::string_view Id;    // stable, never renumbered: "CV001"
  std::string_view Name;  // a short PascalCase name: "LongParameterList"
  model::ViolationType Principle;
  std::string_view Summary;                    // one line
  std::string_view Description;                // what it measures and why it matters
  std::string_view Remediation;                // the finding's "grasp_remediation" detail
  std::string_view Switch;                     // its key in the configuration's rules section
  std::array<std::string_view, 2> Thresholds;  // its keys in the thresholds section; empty when fewer
};

/// Every rule, in the analyzer's fixed order of checks.
std::span<const Rule> Rules();

/// The rule of a check.
const Rule& RuleOf(model::Check check);

/// The rule with this id or name, matched without regard to case.
const Rule* FindRule(std::string_view idOrName);

}  // namespace corvantis::model
