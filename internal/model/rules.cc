/*
 * Checks the rule table at compile time and derives indexes from it, so that a rule, threshold or
 * option is reached by its enum value without a search. The row order is asserted first, then the
 * position of each threshold and option is recorded and asserted complete, and last the positions
 * become pointers. Only lookup by id or name scans the rows.
 */
#include "internal/model/rules.h"

#include <algorithm>

namespace corvantis::model {
namespace {

constexpr bool inCheckOrder() {
  for (size_t i = 0; i < std::size(kRules); ++i) {
    if (static_cast<size_t>(kRules[i].Check) != i) return false;
  }
  return true;
}
// RuleOf indexes the table by the enum's value, so a misplaced row would return another check's
// rule.
static_assert(inCheckOrder(), "kRules must follow the order of Check");

// Where each threshold or option is declared: its rule and slot, by id. Kept
// as indices, since the sanitizers' builds cannot compare addresses in a
// constant expression.
struct Slot {
  // One past the last rule marks an entry that no declaration has claimed.
  size_t rule = std::size(kRules);
  size_t slot = 0;
};

// Each id declared once, numbering 0..N-1; otherwise every slot stays unset
// and the assertions below fail.
template <size_t N, typename Specs>
constexpr std::array<Slot, N> slots(Specs Rule::*specs) {
  std::array<Slot, N> out{};
  for (size_t r = 0; r < std::size(kRules); ++r) {
    for (size_t k = 0; k < (kRules[r].*specs).size(); ++k) {
      const auto& spec = (kRules[r].*specs)[k];
      // An unused slot has a zero Id, which would otherwise pass for a second declaration of the
      // first enumerator.
      if (spec.Key.empty()) continue;
      const auto i = static_cast<size_t>(spec.Id);
      if (i >= N || out[i].rule != std::size(kRules)) return {};
      // DuplicateMinTokens has value 9 and is the second threshold of the rule at index 8, so
      // entry 9 becomes {8, 1}.
      out[i] = {r, k};
    }
  }
  return out;
}

constexpr bool allSet(std::span<const Slot> slots) {
  return std::ranges::none_of(slots, [](Slot s) { return s.rule == std::size(kRules); });
}

constexpr auto kThresholdSlots = slots<kThresholdCount>(&Rule::Thresholds);
static_assert(allSet(kThresholdSlots), "every Threshold must be declared by exactly one rule");
constexpr auto kOptionSlots = slots<kOptionCount>(&Rule::Options);
static_assert(allSet(kOptionSlots), "every Option must be declared by exactly one rule");

constexpr auto kByThreshold = [] {
  std::array<const ThresholdSpec*, kThresholdCount> out{};
  for (size_t i = 0; i < kThresholdCount; ++i) {
    // The table has static storage, so these pointers stay valid for the whole run.
    out[i] = &kRules[kThresholdSlots[i].rule].Thresholds[kThresholdSlots[i].slot];
  }
  return out;
}();

constexpr auto kByOption = [] {
  std::array<const OptionSpec*, kOptionCount> out{};
  for (size_t i = 0; i < kOptionCount; ++i)
    out[i] = &kRules[kOptionSlots[i].rule].Options[kOptionSlots[i].slot];
  return out;
}();

// Folds ASCII letters only, whatever the locale: "cv001" matches "CV001". Texts of different
// length never match.
bool equalFold(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::span<const Rule> Rules() { return kRules; }

const Rule& RuleOf(Check check) { return kRules[static_cast<size_t>(check)]; }

// Returns null when no row matches, so callers must check the result.
const Rule* FindRule(std::string_view idOrName) {
  for (const Rule& r : kRules) {
    if (equalFold(r.Id, idOrName) || equalFold(r.Name, idOrName)) return &r;
  }
  return nullptr;
}

const ThresholdSpec& ThresholdOf(Threshold threshold) {
  return *kByThreshold[static_cast<size_t>(threshold)];
}

std::span<const ThresholdSpec* const> Thresholds() { return kByThreshold; }

std::span<const OptionSpec* const> Options() { return kByOption; }

}  // namespace corvantis::model
