#include "internal/model/rules.h"

#include <algorithm>

namespace corvantis::model {
namespace {

// In the order of Check, so a check's rule is found by its value. Ids are
// given once and kept for good: a retired rule's id is never reused.
constexpr Rule kRules[] = {
    {Check::LongParams,
     "CV001",
     "LongParameterList",
     ViolationType::InformationExpert,
     "A method takes more parameters than the threshold.",
     "Counts the parameters of every method and constructor, abstract ones included; a variable-arity "
     "parameter counts as one. A long parameter list means the method is handed data that some other "
     "class already holds, so the responsibility sits in the wrong place.",
     "Apply Information Expert — move responsibility to the class that already holds the required data",
     "long_params",
     {"max_params", ""}},
    {Check::Coupling,
     "CV002",
     "HighCoupling",
     ViolationType::LowCoupling,
     "A class depends on more other types than the threshold (CBO).",
     "Counts the distinct project and library types a class names in its fields, signatures, "
     "supertypes and method bodies (Coupling Between Objects); java.lang, primitives, its own type "
     "parameters and constants do not count. Each dependency is a reason for the class to change.",
     "Apply Indirection or Pure Fabrication to decouple dependencies",
     "high_coupling",
     {"max_cbo", ""}},
    {Check::Cohesion,
     "CV003",
     "LowCohesion",
     ViolationType::HighCohesion,
     "The methods of a class share too few fields (LCOM above the threshold).",
     "Measures the lack of cohesion of methods: the share of method pairs that use no field in common, "
     "from 0 (every pair shares a field) to 1. A high value means the class holds several unrelated "
     "responsibilities; the finding lists the groups of methods that belong together.",
     "Apply Pure Fabrication — extract unrelated behaviors into cohesive, reusable classes",
     "low_cohesion",
     {"max_lcom", ""}},
    {Check::HardcodedValues,
     "CV004",
     "RepeatedLiteral",
     ViolationType::ProtectedVariations,
     "The same literal appears in a class at least the threshold number of times.",
     "Counts each string, number and character literal in the method bodies of a class; common values "
     "such as 0, 1, -1, \"\", null, true and false never count. A value written out several times is a "
     "point of change that every copy must follow.",
     "Apply Protected Variations — isolate instability points behind constants or configuration",
     "hardcoded_values",
     {"magic_number_threshold", ""}},
    {Check::LongMethod,
     "CV005",
     "LongMethod",
     ViolationType::Controller,
     "A method body is longer than the threshold in lines.",
     "Counts the lines of each method body from its opening to its closing brace. A long method does "
     "several things at once that could each be delegated.",
     "Apply Controller delegation — split processing among specialized classes",
     "long_methods",
     {"max_method_lines", ""}},
    {Check::Complexity,
     "CV006",
     "ComplexMethod",
     ViolationType::Polymorphism,
     "A method's cyclomatic complexity is above the threshold.",
     "Counts the decision points of each method body: if, loops, case labels, catch, the ternary "
     "operator and the && and || operators, plus one. Long chains of conditions on a kind of thing are "
     "often better expressed as subtypes.",
     "Apply Polymorphism — use subclass-based behavior instead of conditional branching",
     "cyclomatic_complexity",
     {"max_cyclomatic_complexity", ""}},
    {Check::LargeClass,
     "CV007",
     "LargeClass",
     ViolationType::Controller,
     "A class has more methods or more fields than the thresholds.",
     "Counts the methods (constructors, static and abstract ones included) and the fields of each type. "
     "A class that large has taken on too many responsibilities.",
     "Apply Pure Fabrication — delegate groups of related responsibilities to specialized classes",
     "large_class",
     {"max_methods_per_class", "max_fields_per_class"}},
    {Check::UnusedVariable,
     "CV008",
     "UnusedVariable",
     ViolationType::InformationExpert,
     "A local variable is declared and never used.",
     "Reports local variables that are never named again after their declaration. Catch and lambda "
     "parameters, resources and the names _, ignored and unused are never reported. The method "
     "acquires information it does not use.",
     "Reassess responsibility assignment — remove or use acquired information",
     "unused_variables",
     {"", ""}},
    {Check::DuplicateCode,
     "CV009",
     "DuplicateCode",
     ViolationType::PureFabrication,
     "A block of lines appears more than once in the project.",
     "Finds blocks of at least the threshold number of significant lines (blank lines, comments, lone "
     "braces, imports and the package line do not count) that occur again, in the same file or another, "
     "with blanks normalised. A block with more than 16 copies is reported once with their count.",
     "Apply Pure Fabrication — extract shared behavior into a reusable fabricated class",
     "duplicate_code",
     {"min_duplicate_lines", ""}},
    {Check::UnusedSuppression,
     "CV010",
     "UnusedSuppression",
     ViolationType::ProtectedVariations,
     "A suppression in the code silences no finding.",
     "Reports each @SuppressWarnings(\"corvantis...\") and // corvantis:ignore that silenced nothing in "
     "the run, so that a suppression goes once the code it excused has changed and cannot hide a new "
     "problem later. Suppressions that name only rules switched off are not reported.",
     "Apply Protected Variations — keep exceptions to the design rules visible and current",
     "unused_suppression",
     {"", ""}},
};

constexpr bool inCheckOrder() {
  for (size_t i = 0; i < std::size(kRules); ++i) {
    if (static_cast<size_t>(kRules[i].Check) != i) return false;
  }
  return true;
}
static_assert(inCheckOrder(), "kRules must follow the order of Check");

bool equalFold(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::span<const Rule> Rules() { return kRules; }

const Rule& RuleOf(Check check) { return kRules[static_cast<size_t>(check)]; }

const Rule* FindRule(std::string_view idOrName) {
  for (const Rule& r : kRules) {
    if (equalFold(r.Id, idOrName) || equalFold(r.Name, idOrName)) return &r;
  }
  return nullptr;
}

}  // namespace corvantis::model
