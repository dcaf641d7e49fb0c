// Cohesion: a normalised LCOM over the instance methods of a type and the
// instance fields they reach through `this.`. Pairs of methods that share no
// field push the value towards 1, pairs that share one towards 0; a type above
// the threshold does several unrelated jobs and is a candidate for splitting.
// The finding explains the split: the groups of methods joined by shared
// fields and the methods that use no field at all.
//
// Three options read the type as a reviewer does, each off by default so the
// plain metric stays: a method may use the fields of the methods it calls,
// accessors and the Object methods may stand aside, and data types may go
// unjudged.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kCohesionMessage[] = "class '{}' violates High Cohesion (GRASP): LCOM={} (threshold: {})";
constexpr char kIsolatedPart[] = " — {} method(s) access no fields: {}";
constexpr char kGroupsPart[] = " — {} disconnected method groups detected";
constexpr char kGroupText[] = "Group {}: methods [{}] share fields [{}]";
using FieldSet = std::vector<std::string_view>;  // sorted, unique
using AccessTable = std::vector<FieldSet>;       // one set per method, in method-list order

struct cohesionGroup {
  std::vector<std::string_view> methods;
  FieldSet fields;
};

// Instance methods with a return type and a body: constructors have no
// return type, and an abstract, interface or native method has no body to
// use a field in, so counting it would only split the type on paper.
std::vector<const ast::Method*> cohesionMethods(const ast::TypeDecl& type) {
  std::vector<const ast::Method*> out;
  for (const auto& m : type.Methods) {
    if (!m.IsStatic && !m.ReturnType.empty() && m.Body) out.push_back(&m);
  }
  return out;
}

// One entry per method, so each overload keeps the fields it uses itself.
AccessTable buildAccessTable(const std::vector<const ast::Method*>& methods,
                             const std::unordered_set<std::string_view>& fields) {
  AccessTable table;
  for (const ast::Method* m : methods) {
    FieldSet used;
    if (m->Body) {
      for (const auto& name : m->Body->ReferencedFields) {
        if (fields.contains(name)) used.push_back(name);
      }
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    table.push_back(std::move(used));
  }
  return table;
}

bool startsWord(std::string_view name, std::string_view prefix) {
  return name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] >= 'A' &&
         name[prefix.size()] <= 'Z';
}

// equals, hashCode and toString serve every field at once by design.
bool isObjectMethod(const ast::Method& m) {
  return (m.Name == "equals" && m.Params.size() == 1) ||
         ((m.Name == "hashCode" || m.Name == "toString") && m.Params.empty());
}

// A getter, is-er or setter of at most one field (getName(), isEmpty(),
// setName(n), or name() named after its field), or an Object method: these
// exist for callers, not as the type's behaviour, and each splits from the
// others on paper.
bool isAccessor(const ast::Method& m, const FieldSet& used) {
  if (isObjectMethod(m)) return true;
  if (used.size() > 1) return false;
  if (m.Params.empty()) {
    return startsWord(m.Name, "get") || startsWord(m.Name, "is") || (used.size() == 1 && used[0] == m.Name);
  }
  return m.Params.size() == 1 && startsWord(m.Name, "set");
}

// A method's fields joined with those of every method of the type it calls,
// at any depth. Calls are matched by name, so a call reaches all overloads.
// Cycles of calls share one set: the strongly connected parts are found
// without recursion and merged callee first, which Tarjan's order gives.
AccessTable followCalls(const std::vector<const ast::Method*>& methods, AccessTable table) {
  const size_t n = methods.size();
  std::unordered_map<std::string_view, std::vector<uint32_t>> byName;
  for (size_t i = 0; i < n; ++i) byName[methods[i]->Name].push_back(static_cast<uint32_t>(i));
  std::vector<std::vector<uint32_t>> callees(n);
  for (size_t i = 0; i < n; ++i) {
    for (const std::string& call : methods[i]->Body->Calls) {
      if (auto it = byName.find(call); it != byName.end()) {
        callees[i].insert(callees[i].end(), it->second.begin(), it->second.end());
      }
    }
  }

  constexpr uint32_t kUnseen = UINT32_MAX;
  std::vector<uint32_t> index(n, kUnseen), low(n, 0), part(n, kUnseen);
  std::vector<uint32_t> stack;
  std::vector<std::pair<uint32_t, size_t>> walk;  // method, next callee to visit
  std::vector<FieldSet> parts;                    // fields of each part, callees' included
  uint32_t next = 0;
  for (uint32_t root = 0; root < n; ++root) {
    if (index[root] != kUnseen) continue;
    walk.push_back({root, 0});
    index[root] = low[root] = next++;
    stack.push_back(root);
    while (!walk.empty()) {
      auto& [v, at] = walk.back();
      if (at < callees[v].size()) {
        const uint32_t w = callees[v][at++];
        if (index[w] == kUnseen) {
          index[w] = low[w] = next++;
          stack.push_back(w);
          walk.push_back({w, 0});
        } else if (part[w] == kUnseen) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const uint32_t done = v;
      walk.pop_back();
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[done]);
      if (low[done] != index[done]) continue;
      // done heads a part: its members are on the stack down to it, and every
      // part they call outside it is merged already.
      const auto id = static_cast<uint32_t>(parts.size());
      FieldSet fields;
      std::vector<uint32_t> members;
      for (uint32_t m = kUnseen; m != done;) {
        m = stack.back();
        stack.pop_back();
        part[m] = id;
        members.push_back(m);
        fields.insert(fields.end(), table[m].begin(), table[m].end());
      }
      for (uint32_t m : members) {
        for (uint32_t c : callees[m]) {
          if (part[c] != id) fields.insert(fields.end(), parts[part[c]].begin(), parts[part[c]].end());
        }
      }
      std::sort(fields.begin(), fields.end());
      fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
      parts.push_back(std::move(fields));
    }
  }
  for (size_t i = 0; i < n; ++i) table[i] = parts[part[i]];
  return table;
}

// Q, the pairs of methods that share a field, counted without visiting
// every pair: methods with equal sets are counted together, and a set meets
// only the sets that hold one of its fields. A generated class of thousands
// of methods, each on its own field, then costs linear time; P is the rest.
double lcomOf(const AccessTable& table) {
  std::map<FieldSet, int64_t> sizeOf;  // distinct non-empty sets and how many methods have each
  for (const FieldSet& used : table) {
    if (!used.empty()) ++sizeOf[used];
  }
  std::vector<int64_t> sizes;
  std::unordered_map<std::string_view, std::vector<uint32_t>> holders;  // field -> distinct sets with it
  for (const auto& [fields, count] : sizeOf) {
    const auto id = static_cast<uint32_t>(sizes.size());
    sizes.push_back(count);
    for (std::string_view f : fields) holders[f].push_back(id);
  }
  int64_t q = 0;
  std::vector<uint32_t> seenBy(sizes.size(), UINT32_MAX);
  uint32_t id = 0;
  for (const auto& [fields, count] : sizeOf) {
    q += count * (count - 1) / 2;
    for (std::string_view f : fields) {
      for (uint32_t other : holders[f]) {
        if (other <= id || seenBy[other] == id) continue;
        seenBy[other] = id;
        q += count * sizes[other];
      }
    }
    ++id;
  }
  const auto n = static_cast<int64_t>(table.size());
  const int64_t p = n * (n - 1) / 2 - q;
  if (p + q == 0) return 0;
  double lcom = static_cast<double>(p - q) / static_cast<double>(p + q);
  return lcom < 0 ? 0 : lcom;
}

// Methods that share a field are joined through the field itself, which
// gives the same groups as joining every sharing pair.
std::vector<cohesionGroup> buildCohesionGroups(const std::vector<const ast::Method*>& methods,
                                               const AccessTable& table) {
  std::vector<size_t> parent(methods.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto find = [&](size_t at) {
    size_t root = at;
    while (parent[root] != root) root = parent[root];
    while (parent[at] != root) at = std::exchange(parent[at], root);
    return root;
  };
  std::unordered_map<std::string_view, size_t> firstUser;
  for (size_t i = 0; i < methods.size(); ++i) {
    for (std::string_view f : table[i]) {
      auto [it, fresh] = firstUser.try_emplace(f, i);
      if (fresh) continue;
      size_t a = find(i);
      size_t b = find(it->second);
      if (a != b) parent[a] = b;
    }
  }

  std::vector<cohesionGroup> groups;
  std::map<size_t, size_t> groupOf;  // root -> index in groups
  for (size_t i = 0; i < methods.size(); ++i) {
    auto [it, fresh] = groupOf.try_emplace(find(i), groups.size());
    if (fresh) groups.emplace_back();
    cohesionGroup& g = groups[it->second];
    g.methods.push_back(methods[i]->Name);
    g.fields.insert(g.fields.end(), table[i].begin(), table[i].end());
  }
  for (auto& g : groups) {
    std::sort(g.fields.begin(), g.fields.end());
    g.fields.erase(std::unique(g.fields.begin(), g.fields.end()), g.fields.end());
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.methods.size() > b.methods.size(); });
  return groups;
}

template <typename Range>
std::string joinCalls(const Range& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ", ";
    out.append(name).append("()");
  }
  return out;
}

std::string joinNames(const FieldSet& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ", ";
    out.append(name);
  }
  return out;
}

}  // namespace

void checkCohesion(Checking& checking, const ast::TypeDecl& type) {
  std::vector<const ast::Method*> methods = cohesionMethods(type);
  std::unordered_set<std::string_view> fields;
  for (const auto& f : type.Fields) {
    if (!f.IsStatic) fields.insert(f.Name);
  }
  if (methods.size() < 2 || fields.empty()) return;

  AccessTable table = buildAccessTable(methods, fields);
  // Accessors are known by their own fields, before they lend them to the
  // methods that call them.
  std::vector<bool> accessor(methods.size());
  for (size_t i = 0; i < methods.size(); ++i) accessor[i] = isAccessor(*methods[i], table[i]);
  // A data type (a record, an enum, or fields with their accessors) holds
  // values for others; it has no behaviour to split.
  const bool dataType = checking.Option(model::Option::CohesionSkipDataTypes) &&
                        (type.Kind == ast::TypeKind::Record || type.Kind == ast::TypeKind::Enum ||
                         std::ranges::all_of(accessor, std::identity{}));
  if (checking.Option(model::Option::CohesionFollowCalls)) table = followCalls(methods, std::move(table));
  if (checking.Option(model::Option::CohesionSkipAccessors)) {
    size_t kept = 0;
    for (size_t i = 0; i < methods.size(); ++i) {
      if (accessor[i]) continue;
      methods[kept] = methods[i];
      if (kept != i) table[kept] = std::move(table[i]);
      ++kept;
    }
    methods.resize(kept);
    table.resize(kept);
    if (methods.size() < 2) return;
  }
  double lcom = lcomOf(table);
  checking.Stats.LCOM = lcom;
  double threshold = checking.Real(model::Threshold::MaxLCOM);
  if (!(lcom > threshold) || dataType) return;

  std::vector<cohesionGroup> groups = buildCohesionGroups(methods, table);
  std::vector<std::string_view> isolated;
  std::string accessMap;
  for (size_t i = 0; i < methods.size(); ++i) {
    std::string_view name = methods[i]->Name;
    if (table[i].empty()) {
      isolated.push_back(name);
    } else {
      accessMap.append(name).append("() -> {").append(joinNames(table[i])).append("}; ");
    }
  }

  Violation v = newFinding(model::Check::Cohesion, type, type.Line);
  v.Details["lcom"] = ftoa(lcom);
  v.Details["threshold"] = ftoa(threshold);
  if (!groups.empty()) {
    std::string text;
    for (size_t i = 0; i < groups.size(); ++i) {
      if (i > 0) text += "; ";
      text += fmt::format(kGroupText, i + 1, joinCalls(groups[i].methods), joinNames(groups[i].fields));
    }
    v.Details["cohesion_groups"] = std::move(text);
  }
  if (!isolated.empty()) v.Details["isolated_methods"] = joinCalls(isolated);
  if (!accessMap.empty()) v.Details["field_access_map"] = std::move(accessMap);

  v.Message = fmt::format(kCohesionMessage, type.Name, ftoa(lcom), ftoa(threshold));
  if (!isolated.empty()) v.Message += fmt::format(kIsolatedPart, isolated.size(), joinCalls(isolated));
  if (groups.size() > 1) v.Message += fmt::format(kGroupsPart, groups.size());
  v.Severity = Severity::Warning;
  v.Metric = lcom;
  checking.Report(std::move(v));
}

}  // namespace corvantis::metrics
