// Coupling between objects (CBO): the number of distinct other types a type
// depends on through its fields, signatures, throws clauses and the type
// names its method bodies mention. Names are not resolved, so anything that
// is not a primitive, a java.lang type, a type parameter in scope, a type it
// is nested in or that is nested in it, a field or enum constant of it or of
// an enclosing type, or a constant (by its spelling or a static import)
// counts; a nested type counts as its outermost type. A type past the
// threshold breaks whenever any of many others changes.
//
// A team may leave the JDK's own types out: they change rarely and on a
// schedule, so depending on them is not the risk the measure is about. The
// JDK's types are known by the imports that name them and a table of every
// public type of the java.* and javax.* packages, for star imports.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "internal/ast/type_text.h"
#include "internal/metrics/checks.h"

namespace corvantis::metrics {

std::string_view outermostType(std::string_view name);

namespace {

constexpr char kCouplingMessage[] =
    "class '{}' violates Low Coupling (GRASP): CBO={} (threshold: {}) — coupled to: {}";
// Coupled type names in the order first met, with their distinct reasons
// when asked for: a type under the threshold needs only the count, so its
// reasons are never written.
class CouplingTable {
 public:
  explicit CouplingTable(bool withReasons) : withReasons_(withReasons) {}

  template <typename Reason>
  void Add(std::string_view name, const Reason& reason) {
    auto [it, fresh] = index_.try_emplace(std::string(name), entries_.size());
    if (fresh) entries_.push_back({std::string(name), {}});
    if (!withReasons_) return;
    std::string text = reason();
    // A type named in thousands of methods must not compare each new reason with all before it.
    if (seen_.insert(it->first + '\n' + text).second) entries_[it->second].reasons.push_back(std::move(text));
  }

  struct Entry {
    std::string name;
    std::vector<std::string> reasons;
  };
  std::vector<Entry> Sorted() && {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return std::move(entries_);
  }
  int64_t Size() const { return static_cast<int64_t>(entries_.size()); }

 private:
  bool withReasons_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
  std::unordered_set<std::string> seen_;  // "name\nreason"
};

// The name a type parameter declares: "T extends Comparable<T>" gives "T".
std::string_view declaredName(std::string_view param) {
  size_t end = 0;
  while (end < param.size() && param[end] != ' ' && param[end] != '<' && param[end] != '&') ++end;
  return param.substr(0, end);
}

// Names that denote no other type here: the type's own and enclosing type
// parameters, the types it is nested in and those nested in it, which are
// parts of one design rather than dependencies on others.
struct NotTypes {
  std::span<const std::string_view> outerParams;
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> family;

  bool contains(std::string_view name) const {
    return family.contains(name) || std::find(names.begin(), names.end(), name) != names.end() ||
           std::find(outerParams.begin(), outerParams.end(), name) != outerParams.end();
  }
};

void addNested(std::unordered_set<std::string_view>& names, const ast::TypeDecl& type) {
  for (const auto& inner : type.InnerTypes) {
    names.insert(inner->Name);
    addNested(names, *inner);
  }
}

// UPPER_CASE with an underscore is how Java spells constants, never types; a
// body names inherited and star-imported ones bare. Behind "import static
// x.Y.*" a name without lower case (YEAR, DAYS) is taken for one of its
// constants too, though an acronym type (URL) is then missed in bodies.
bool isConstantName(std::string_view name, bool staticStarImport) {
  bool underscore = false;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') return false;
    underscore = underscore || c == '_';
  }
  return underscore || (staticStarImport && name.size() > 1);
}

bool isJdkPackage(std::string_view path) { return path.starts_with("java.") || path.starts_with("javax."); }

// The packages of the JDK that declare a public type, by its simple name.
const std::unordered_map<std::string_view, std::vector<std::string_view>>& jdkTypes() {
  static const auto table = [] {
    struct Row {
      std::string_view package, names;
    };
    static constexpr Row kRows[] = {
#include "internal/metrics/jdk_types.inc"
    };
    std::unordered_map<std::string_view, std::vector<std::string_view>> out;
    for (const Row& row : kRows) {
      for (size_t at = 0; at < row.names.size();) {
        const size_t end = std::min(row.names.find(' ', at), row.names.size());
        out[row.names.substr(at, end - at)].push_back(row.package);
        at = end + 1;
      }
    }
    return out;
  }();
  return table;
}

// Whether a type named in a unit is one of the JDK's: written with its
// package, imported by name from it, or declared by a package imported with
// "*". A name imported from elsewhere, or from nowhere (the unit's own
// package), is the project's or a third party's.
bool isJdkType(std::string_view qualified, std::string_view name, std::span<const ast::Import> imports) {
  if (qualified != name && isJdkPackage(qualified)) return true;
  for (const ast::Import& imp : imports) {
    if (imp.IsStatic || imp.IsStar) continue;
    const std::string_view path = imp.Path;
    if (path.substr(path.rfind('.') + 1) == name) return isJdkPackage(path);
  }
  const auto& table = jdkTypes();
  const auto it = table.find(name);
  if (it == table.end()) return false;
  for (const ast::Import& imp : imports) {
    if (imp.IsStatic || !imp.IsStar) continue;
    const std::string_view path = std::string_view(imp.Path).substr(0, imp.Path.size() - 2);
    if (std::ranges::find(it->second, path) != it->second.end()) return true;
  }
  return false;
}

// Which types count beside the project's and third parties' own.
struct Library {
  bool counted = true;
  std::span<const ast::Import> imports;

  bool skips(std::string_view qualified, std::string_view name) const {
    return !counted && isJdkType(qualified, name, imports);
  }
};

template <typename Reason>
void addTypeText(CouplingTable& table, std::string_view text, std::string_view own, const NotTypes& skip,
                 const Library& library, const Reason& reason) {
  for (std::string_view qualified : ast::TypeNames(text)) {
    const std::string_view name = outermostType(qualified);
    if (name == own || ast::IsBuiltIn(name) || skip.contains(name) || library.skips(qualified, name))
      continue;
    table.Add(name, reason);
  }
}

CouplingTable couplingOf(const ast::TypeDecl& type, const Scope& scope, const Library& library,
                         bool withReasons) {
  const std::string_view own = type.Name;
  const std::span<const std::string_view> staticImports = scope.StaticImports;
  const bool staticStarImport = scope.StaticStarImport;
  NotTypes skip{scope.OuterTypeParams, {}, {}};
  for (const auto& p : type.TypeParams) skip.names.push_back(declaredName(p));
  const size_t typeLevel = skip.names.size();
  addNested(skip.family, type);
  // The fields and enum constants of the type and of those it is nested in,
  // named bare in its bodies (LOGGER.debug(...) in a nested class).
  std::unordered_set<std::string_view> members;
  for (const ast::TypeDecl* t : scope.Enclosing) {
    skip.family.insert(t->Name);
    members.insert(t->EnumConstants.begin(), t->EnumConstants.end());
    for (const auto& f : t->Fields) members.insert(f.Name);
  }
  members.insert(type.EnumConstants.begin(), type.EnumConstants.end());
  for (const auto& f : type.Fields) members.insert(f.Name);
  CouplingTable table(withReasons);
  for (const auto& f : type.Fields) {
    addTypeText(table, f.TypeName, own, skip, library, [&] { return "field '" + f.Name + "'"; });
  }
  for (const auto& m : type.Methods) {
    skip.names.resize(typeLevel);
    for (const auto& p : m.TypeParams) skip.names.push_back(declaredName(p));
    addTypeText(table, m.ReturnType, own, skip, library, [&] { return "return of " + m.Name + "()"; });
    for (const auto& p : m.Params) {
      addTypeText(table, p.TypeName, own, skip, library,
                  [&] { return "param '" + p.Name + "' in " + m.Name + "()"; });
    }
    for (const auto& t : m.Throws) {
      addTypeText(table, t, own, skip, library, [&] { return "throws in " + m.Name + "()"; });
    }
    if (m.Body) {
      for (const auto& name : m.Body->TypeRefs) {
        if (name == own || ast::IsBuiltIn(name) || skip.contains(name) ||
            isConstantName(name, staticStarImport) || library.skips(name, name))
          continue;
        if (std::find(staticImports.begin(), staticImports.end(), name) != staticImports.end()) continue;
        if (!members.contains(name)) table.Add(name, [&] { return "used in " + m.Name + "()"; });
      }
    }
  }
  return table;
}

}  // namespace

// A qualified type counts as its outermost type, as a body names it:
// java.util.Map.Entry and Map.Entry are both Map.
std::string_view outermostType(std::string_view name) {
  size_t start = 0;
  while (start < name.size() && !(name[start] >= 'A' && name[start] <= 'Z')) {
    size_t dot = name.find('.', start);
    if (dot == std::string_view::npos) return name;
    start = dot + 1;
  }
  if (start >= name.size()) return name;
  return name.substr(start, name.find('.', start) - start);
}

std::vector<std::string> extractTypeRefs(std::string_view text, std::string_view own) {
  std::vector<std::string> out;
  for (std::string_view qualified : ast::TypeNames(text)) {
    std::string_view name = outermostType(qualified);
    if (name != own && !ast::IsBuiltIn(name)) out.emplace_back(name);
  }
  return out;
}

void checkCoupling(Checking& checking, const ast::TypeDecl& type) {
  const Scope& scope = checking.Scope;
  const Library library{checking.Option(model::Option::CouplingCountLibraryTypes), scope.Imports};
  const int64_t cbo = couplingOf(type, scope, library, false).Size();
  checking.Stats.CBO = cbo;
  const int64_t threshold = checking.Count(model::Threshold::MaxCBO);
  if (cbo <= threshold) return;
  CouplingTable table = couplingOf(type, scope, library, true);

  std::string names;
  std::string breakdown;
  for (const auto& e : std::move(table).Sorted()) {
    if (!names.empty()) {
      names += ", ";
      breakdown += "; ";
    }
    names += e.name;
    breakdown += e.name + " (via ";
    for (size_t i = 0; i < e.reasons.size(); ++i) {
      if (i > 0) breakdown += ", ";
      breakdown += e.reasons[i];
    }
    breakdown += ")";
  }

  Violation v = newFinding(model::Check::Coupling, type, type.Line);
  v.Details["coupled_types"] = names;
  v.Details["coupling_breakdown"] = std::move(breakdown);
  v.Details["cbo"] = itoa(cbo);
  v.Details["threshold"] = itoa(threshold);
  v.Message = fmt::format(kCouplingMessage, type.Name, cbo, threshold, names);
  v.Severity = severity(static_cast<double>(cbo), static_cast<double>(threshold));
  v.Metric = static_cast<double>(cbo);
  checking.Report(std::move(v));
}

}  // namespace corvantis::metrics
