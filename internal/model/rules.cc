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
static_assert(inCheckOrder(), "kRules must follow the order of Check");

// Where each threshold is declared: its rule and slot, by Threshold. Kept as
// indices, since the sanitizers' builds cannot compare addresses in a
// constant expression.
struct Slot {
  size_t rule = std::size(kRules);
  size_t slot = 0;
};

// Each threshold declared once, its ids numbering 0..kThresholdCount-1;
// otherwise every slot stays unset and the assertion below fails.
constexpr std::array<Slot, kThresholdCount> slots() {
  std::array<Slot, kThresholdCount> out{};
  for (size_t r = 0; r < std::size(kRules); ++r) {
    for (size_t k = 0; k < kRules[r].Thresholds.size(); ++k) {
      const ThresholdSpec& t = kRules[r].Thresholds[k];
      if (t.Key.empty()) continue;
      const auto i = static_cast<size_t>(t.Id);
      if (i >= kThresholdCount || out[i].rule != std::size(kRules)) return {};
      out[i] = {r, k};
    }
  }
  return out;
}
constexpr auto kSlots = slots();
static_assert(std::ranges::none_of(kSlots, [](Slot s) { return s.rule == std::size(kRules); }),
              "every Threshold must be declared by exactly one rule");

constexpr auto kByThreshold = [] {
  std::array<const ThresholdSpec*, kThresholdCount> out{};
  for (size_t i = 0; i < kThresholdCount; ++i) out[i] = &kRules[kSlots[i].rule].Thresholds[kSlots[i].slot];
  return out;
}();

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

const ThresholdSpec& ThresholdOf(Threshold threshold) {
  return *kByThreshold[static_cast<size_t>(threshold)];
}

std::span<const ThresholdSpec* const> Thresholds() { return kByThreshold; }

}  // namespace corvantis::model
