// The rule registry: one row per check, the single source of what a rule is
// called, which principle it speaks for, how it is switched and tuned, and how
// to fix what it finds. The configuration (its keys, defaults, bounds and the
// starter file's comments), the analyzer, the help, the SARIF report, the test
// fixtures and docs/rules.md all read these rows, so a new check is its file,
// its row here and its fixture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace corvantis::model {

/// The GRASP principle a finding says is violated. Two checks may name the
/// same principle, so readers that need to know which check spoke use Check.
enum class ViolationType : uint8_t {
  InformationExpert,
  LowCoupling,
  HighCohesion,
  Controller,
  Polymorphism,
  ProtectedVariations,
  PureFabrication,
};

/// The check that produced a finding, in the order of rule ids; a new check
/// goes last. The order checks run in is the analyzer's own.
enum class Check : uint8_t {
  LongParams,
  Coupling,
  Cohesion,
  HardcodedValues,
  LongMethod,
  Complexity,
  LargeClass,
  UnusedVariable,
  DuplicateCode,
  UnusedSuppression,
  BidiControl,
};

/// A tunable limit of a check, in the order the configuration lists them; a
/// new one goes last.
enum class Threshold : uint8_t {
  MaxParams,
  MaxCBO,
  MaxLCOM,
  MaxMethodLines,
  MaxCyclomaticComplexity,
  MaxMethodsPerClass,
  MaxFieldsPerClass,
  MinDuplicateLines,
  MagicNumberThreshold,
  DuplicateMinTokens,
  LiteralMinLength,
};

/// A yes-or-no choice in how a check reads the code, in the order the
/// configuration lists them; a new one goes last.
enum class Option : uint8_t {
  CohesionFollowCalls,
  CohesionSkipAccessors,
  CohesionSkipDataTypes,
  CouplingCountLibraryTypes,
};

/// A count is a whole number; a ratio any real number within the bounds.
enum class ThresholdKind : uint8_t { Count, Ratio };

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct ThresholdSpec {
  model::Threshold Id{};
  std::string_view Key;  // in the thresholds section: "max_params"; empty for an unused slot
  ThresholdKind Kind = ThresholdKind::Count;
  double Default = 0;
  double Min = 0;  // the bounds a configured value must keep, both included
  double Max = kNoLimit;
  std::string_view Comment;  // one line for the starter file
  // What the starter file writes when it differs from the default, which
  // keeps the plain metric.
  std::optional<double> Recommended{};
};

struct OptionSpec {
  model::Option Id{};
  std::string_view Key;  // in the rules section: "cohesion_follow_calls"; empty for an unused slot
  bool Default = false;
  bool Recommended = false;  // what the starter file writes
  std::string_view Comment;  // one line for the starter file
};

struct Rule {
  model::Check Check;
  std::string_view Id;    // stable, never renumbered: "CV001"
  std::string_view Name;  // a short PascalCase name: "LongParameterList"
  model::ViolationType Principle;
  std::string_view Summary;                 // one line
  std::string_view Description;             // what it measures and why it matters
  std::string_view Remediation;             // the finding's "grasp_remediation" detail
  std::string_view Switch;                  // its key in the configuration's rules section
  bool On;                                  // whether the switch is on by default
  std::array<ThresholdSpec, 2> Thresholds;  // its limits; slots with an empty Key are unused
  std::array<OptionSpec, 3> Options{};      // how it reads the code; slots with an empty Key are unused
};

// In the order of Check, so a check's rule is found by its value. Ids are
// given once and kept for good: a retired rule's id is never reused.
inline constexpr Rule kRules[] = {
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
     true,
     {{{Threshold::MaxParams, "max_params", ThresholdKind::Count, 7, 0, kNoLimit,
        "parameters a method or constructor may take"}}}},
    {Check::Coupling,
     "CV002",
     "HighCoupling",
     ViolationType::LowCoupling,
     "A class depends on more other types than the threshold (CBO).",
     "Counts the distinct project and library types a class names in its fields, signatures, "
     "supertypes and method bodies (Coupling Between Objects); java.lang, primitives, type parameters "
     "in scope, constants, the types it is nested in or that are nested in it, and the fields of those "
     "do not count: they are parts of one design. Each dependency is a reason for the class to change.",
     "Apply Indirection or Pure Fabrication to decouple dependencies",
     "high_coupling",
     true,
     {{{Threshold::MaxCBO, "max_cbo", ThresholdKind::Count, 10, 0, kNoLimit,
        "other classes a class may depend on"}}},
     {{{Option::CouplingCountLibraryTypes, "coupling_count_library_types", true, false,
        "CV002: count the JDK's own types"}}}},
    {Check::Cohesion,
     "CV003",
     "LowCohesion",
     ViolationType::HighCohesion,
     "The methods of a class share too few fields (LCOM above the threshold).",
     "Measures the lack of cohesion of methods: the share of method pairs that use no field in common, "
     "from 0 (every pair shares a field) to 1. Constructors, static methods and methods without a body "
     "(abstract, interface and native ones) take no part. A high value means the class holds several "
     "unrelated responsibilities; the finding lists the groups of methods that belong together.",
     "Apply Pure Fabrication — extract unrelated behaviors into cohesive, reusable classes",
     "low_cohesion",
     true,
     {{{Threshold::MaxLCOM, "max_lcom", ThresholdKind::Ratio, 0.6, 0, 1,
        "lack of cohesion allowed, from 0 to 1"}}},
     {{{Option::CohesionFollowCalls, "cohesion_follow_calls", false, true,
        "CV003: a call lends the callee's fields"},
       {Option::CohesionSkipAccessors, "cohesion_skip_accessors", false, true,
        "CV003: leave out accessors, equals, toString"},
       {Option::CohesionSkipDataTypes, "cohesion_skip_data_types", false, true,
        "CV003: no finding for data types"}}}},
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
     true,
     {{{Threshold::MagicNumberThreshold, "magic_number_threshold", ThresholdKind::Count, 3, 0, kNoLimit,
        "uses of one literal before it is reported"},
       {Threshold::LiteralMinLength, "literal_min_length", ThresholdKind::Count, 0, 0, kNoLimit,
        "shortest string literal counted", 3}}}},
    {Check::LongMethod,
     "CV005",
     "LongMethod",
     ViolationType::Controller,
     "A method body is longer than the threshold in lines.",
     "Counts the lines of each method body from its opening to its closing brace. A long method does "
     "several things at once that could each be delegated.",
     "Apply Controller delegation — split processing among specialized classes",
     "long_methods",
     true,
     {{{Threshold::MaxMethodLines, "max_method_lines", ThresholdKind::Count, 50, 0, kNoLimit,
        "lines of a method body"}}}},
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
     true,
     {{{Threshold::MaxCyclomaticComplexity, "max_cyclomatic_complexity", ThresholdKind::Count, 10, 0,
        kNoLimit, "decision paths through a method"}}}},
    {Check::LargeClass,
     "CV007",
     "LargeClass",
     ViolationType::Controller,
     "A class has more methods or more fields than the thresholds.",
     "Counts the methods (constructors, static and abstract ones included) and the fields of each type. "
     "A class that large has taken on too many responsibilities.",
     "Apply Pure Fabrication — delegate groups of related responsibilities to specialized classes",
     "large_class",
     true,
     {{{Threshold::MaxMethodsPerClass, "max_methods_per_class", ThresholdKind::Count, 20, 0, kNoLimit,
        "methods of a class"},
       {Threshold::MaxFieldsPerClass, "max_fields_per_class", ThresholdKind::Count, 10, 0, kNoLimit,
        "fields of a class"}}}},
    {Check::UnusedVariable,
     "CV008",
     "UnusedVariable",
     ViolationType::InformationExpert,
     "A local variable is declared and never used.",
     "Reports local variables of any type (primitive, generic, array, var; every declarator; "
     "enhanced-for variables) that are never named again in their scope after their declaration. "
     "Catch and lambda parameters, resources and the names _, ignored and unused are never reported. "
     "The method acquires information it does not use.",
     "Reassess responsibility assignment — remove or use acquired information",
     "unused_variables",
     true,
     {}},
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
     true,
     {{{Threshold::MinDuplicateLines, "min_duplicate_lines", ThresholdKind::Count, 6, 0, kNoLimit,
        "shortest duplicated block reported, in lines"},
       {Threshold::DuplicateMinTokens, "duplicate_min_tokens", ThresholdKind::Count, 0, 0, kNoLimit,
        "fewest tokens in a duplicated block", 50}}}},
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
     true,
     {}},
    {Check::BidiControl,
     "CV011",
     "BidiControl",
     ViolationType::ProtectedVariations,
     "A source file contains a bidirectional control character.",
     "Reports each file that holds a Unicode bidirectional control (U+202A to U+202E, U+2066 to U+2069, "
     "U+200E, U+200F or U+061C) anywhere, in code, comments or literals, at the line of the first. These "
     "invisible characters reorder how the text after them is shown, so the code a reviewer reads is not "
     "the order the compiler reads it in (CVE-2021-42574, \"Trojan Source\").",
     "Apply Protected Variations — keep what the code does visible: remove the bidirectional controls",
     "bidi_controls",
     true,
     {}},
};

/// How many checks there are.
inline constexpr size_t kCheckCount = std::size(kRules);

/// How many thresholds the rules declare.
inline constexpr size_t kThresholdCount = [] {
  size_t n = 0;
  for (const Rule& r : kRules)
    for (const ThresholdSpec& t : r.Thresholds) n += t.Key.empty() ? 0 : 1;
  return n;
}();

/// Every rule, in the order of rule ids.
std::span<const Rule> Rules();

/// The rule of a check.
const Rule& RuleOf(model::Check check);

/// The rule with this id or name, matched without regard to case.
const Rule* FindRule(std::string_view idOrName);

/// The declaration of a threshold.
const ThresholdSpec& ThresholdOf(model::Threshold threshold);

/// Every threshold, in the order of Threshold.
std::span<const ThresholdSpec* const> Thresholds();

/// How many options the rules declare.
inline constexpr size_t kOptionCount = [] {
  size_t n = 0;
  for (const Rule& r : kRules)
    for (const OptionSpec& o : r.Options) n += o.Key.empty() ? 0 : 1;
  return n;
}();

/// Every option, in the order of Option.
std::span<const OptionSpec* const> Options();

}  // namespace corvantis::model
