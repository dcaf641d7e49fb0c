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

// Each threshold declared once, its ids numbering 0..kThresholdCount-1.
constexpr std::array<const ThresholdSpec*, kThresholdCount> byThreshold() {
  std::array<const ThresholdSpec*, kThresholdCount> out{};
  for (const Rule& r : kRules) {
    for (const ThresholdSpec& t : r.Thresholds) {
      if (t.Key.empty()) continue;
      const auto i = static_cast<size_t>(t.Id);
      if (i >= kThresholdCount || out[i] != nullptr) return {};
      out[i] = &t;
    }
  }
  return out;
}
constexpr auto kByThreshold = byThreshold();
static_assert(std::ranges::none_of(kByThreshold, [](const ThresholdSpec* t) { return t == nullptr; }),
              "every Threshold must be declared by exactly one rule");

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

const ThresholdSpec& ThresholdOf(Threshold threshold) { return *kByThreshold[static_cast<size_t>(threshold)]; }

std::span<const ThresholdSpec* const> Thresholds() { return kByThreshold; }

}  // namespace corvantis::model
