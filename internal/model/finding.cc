/*
 * Stores a finding's details in one sorted array and converts severities and principles between
 * values and words. Reads and writes by key go through the same binary search, so the array must
 * stay ordered by key. New findings take their principle and remediation from the rule row of
 * their check.
 */
#include "internal/model/finding.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace corvantis::model {

// Adds the items one at a time, so they may come in any order; for a repeated key the last value
// wins.
Details::Details(std::initializer_list<value_type> items) {
  for (const auto& [key, value] : items) (*this)[key] = value;
}

// Gives the first entry whose key is not less than the one sought. That may be another key or the
// end, so callers must compare before using it.
std::vector<Details::value_type>::const_iterator Details::find(std::string_view key) const {
  return std::lower_bound(items_.begin(), items_.end(), key,
                          [](const value_type& item, std::string_view k) { return item.first < k; });
}

// The returned reference holds only until the next new key is added, since an insertion can move
// the entries.
std::string& Details::operator[](std::string_view key) {
  // The offset turns the constant iterator into a mutable one. A missing key is inserted right
  // there, which keeps the order: "cbo" lands between "Zeta" and "duplicate_file".
  auto at = items_.begin() + (find(key) - items_.cbegin());
  if (at == items_.end() || at->first != key) at = items_.emplace(at, std::string(key), std::string());
  return at->second;
}

const std::string& Details::at(std::string_view key) const {
  auto it = find(key);
  if (it == items_.end() || it->first != key) throw std::out_of_range("no detail named " + std::string(key));
  return it->second;
}

size_t Details::count(std::string_view key) const {
  auto it = find(key);
  return it != items_.end() && it->first == key ? 1 : 0;
}

namespace {

const SeverityWords& wordsOf(Severity severity) {
  for (const SeverityWords& w : kSeverities) {
    if (w.Severity == severity) return w;
  }
  // A value outside the enumerators falls back to the last row, Info.
  return kSeverities[std::size(kSeverities) - 1];
}

}  // namespace

std::string_view ToString(Severity severity) { return wordsOf(severity).Word; }

std::string_view Label(Severity severity) { return wordsOf(severity).Label; }

std::string_view ToString(ViolationType type) {
  switch (type) {
    case ViolationType::InformationExpert:
      return "Information Expert";
    case ViolationType::LowCoupling:
      return "Low Coupling";
    case ViolationType::HighCohesion:
      return "High Cohesion";
    case ViolationType::Controller:
      return "Controller";
    case ViolationType::Polymorphism:
      return "Polymorphism";
    case ViolationType::ProtectedVariations:
      return "Protected Variations";
    case ViolationType::PureFabrication:
      return "Pure Fabrication";
  }
  return "";
}

std::string_view ToString(Check check) { return RuleOf(check).Switch; }

std::optional<Severity> ParseSeverity(std::string_view s) {
  for (const SeverityWords& w : kSeverities) {
    if (w.Word == s) return w.Severity;
  }
  return std::nullopt;
}

std::optional<ViolationType> ParseViolationType(std::string_view s) {
  // A new principle must be added here as well as to ToString, or its text will not parse.
  for (auto v : {ViolationType::InformationExpert, ViolationType::LowCoupling, ViolationType::HighCohesion,
                 ViolationType::Controller, ViolationType::Polymorphism, ViolationType::ProtectedVariations,
                 ViolationType::PureFabrication}) {
    if (ToString(v) == s) return v;
  }
  return std::nullopt;
}

ViolationType PrincipleOf(Check check) { return RuleOf(check).Principle; }

Violation NewViolation(Check check, std::string file, int64_t line, std::string cls) {
  Violation v;
  v.File = std::move(file);
  v.Line = line;
  v.Class = std::move(cls);
  v.Check = check;
  v.Type = PrincipleOf(check);
  v.Details["grasp_remediation"] = RuleOf(check).Remediation;
  return v;
}

std::pair<int64_t, int64_t> LineRange(const Details& details, std::string_view key) {
  if (details.count(key) == 0) return {0, 0};
  const std::string& text = details.at(key);
  int64_t from = 0, to = 0;
  // "12-17" gives 12 and 17; "12", "0-5" and "17-12" all give zeros, since lines count from 1 and
  // the range may not run backwards.
  if (std::sscanf(text.c_str(), "%ld-%ld", &from, &to) != 2 || from < 1 || to < from) return {0, 0};
  return {from, to};
}

}  // namespace corvantis::model
