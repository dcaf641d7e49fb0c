// Both decoders walk one table of keys, so YAML and JSON can never disagree on
// what a key means; they differ only in how keys are matched (YAML exactly,
// JSON without regard to letter case) and in what they can say about where a
// wrong value sits.
#include "internal/config/config.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/model/rules.h"

namespace corvantis::config {
namespace {

// A threshold is kept by the registry's id, not in a field of its own.
struct Limit {
  Thresholds* owner;
  model::Threshold id;
  const model::ThresholdSpec& spec() const { return model::ThresholdOf(id); }
};

using Target = std::variant<int64_t*, double*, bool*, std::string*, std::vector<std::string>*, Limit>;

// What a file found in the analysed project may do with a key.
enum class Reach {
  Any,    // set it
  Lower,  // lower it (a boolean: turn it off), never raise it
  None,   // nothing: the key is the user's alone
};

struct Key {
  std::string_view name;
  Target target;
  Reach project = Reach::Any;
};

struct Section {
  std::string_view name;
  std::vector<Key> keys;
};

// One switch per rule of the registry, under the rule's own key, each
// followed by the rule's options.
std::vector<Key> ruleSwitches(Rules& r) {
  std::vector<Key> keys;
  for (const model::Rule& rule : model::Rules()) {
    keys.push_back({rule.Switch, &r[rule.Check]});
    for (const model::OptionSpec& option : rule.Options) {
      if (!option.Key.empty()) keys.push_back({option.Key, &r[option.Id]});
    }
  }
  return keys;
}

// Every threshold the rules declare, in the registry's order of thresholds.
std::vector<Key> thresholdKeys(Thresholds& t) {
  std::vector<Key> keys;
  for (const model::ThresholdSpec* spec : model::Thresholds())
    keys.push_back({spec->Key, Limit{&t, spec->Id}});
  return keys;
}

// One list of path patterns per rule, under the rule's switch name.
std::vector<Key> ruleExclusions(Exclusions& exclude) {
  std::vector<Key> keys;
  for (const model::Rule& rule : model::Rules()) {
    keys.push_back({rule.Switch, &exclude[static_cast<size_t>(rule.Check)]});
  }
  return keys;
}

std::vector<Section> schema(Config& c) {
  auto& f = c.Filters;
  return {
      {"thresholds", thresholdKeys(c.Thresholds)},
      {"rules", ruleSwitches(c.Rules)},
      {"output", {{"formats", &c.Output.Formats}, {"output_dir", &c.Output.OutputDir, Reach::None}}},
      {"filters",
       {{"include_packages", &f.IncludePackages},
        {"exclude_packages", &f.ExcludePackages},
        {"include_patterns", &f.IncludePatterns},
        {"exclude_patterns", &f.ExcludePatterns},
        {"exclude_tests", &f.ExcludeTests},
        {"skip_generated", &f.SkipGenerated},
        {"max_file_bytes", &f.MaxFileBytes, Reach::Lower}}},
      {"ai",
       {{"enabled", &c.AI.Enabled, Reach::Lower},
        {"provider", &c.AI.Provider, Reach::None},
        {"model", &c.AI.Model},
        {"api_key", &c.AI.APIKey},
        {"base_url", &c.AI.BaseURL, Reach::None},
        {"max_findings", &c.AI.MaxFindings}}},
      {"report", {{"html_offline", &c.Report.HTMLOffline}}},
      {"diagrams", {{"library_types", &c.Diagrams.LibraryTypes}}},
      {"exclude", ruleExclusions(c.Exclude)},
  };
}

// Keys that stand alone at the top of the file, beside the sections.
std::vector<Key> topLevel(Config& c) { return {{"baseline", &c.Baseline}}; }

std::string_view kindName(const Target& t) {
  struct {
    std::string_view operator()(int64_t*) const { return "an integer"; }
    std::string_view operator()(double*) const { return "a number"; }
    std::string_view operator()(bool*) const { return "a boolean"; }
    std::string_view operator()(std::string*) const { return "a string"; }
    std::string_view operator()(std::vector<std::string>*) const { return "a list of strings"; }
    std::string_view operator()(const Limit& l) const {
      return l.spec().Kind == model::ThresholdKind::Count ? "an integer" : "a number";
    }
  } visitor;
  return std::visit(visitor, t);
}

// ---- YAML ----

Error yamlError(const YAML::Node& node, std::string_view path, const Target& target) {
  std::string shown = node.IsScalar() && SecretKey(path) ? std::string("a hidden value")
                      : node.IsScalar()                  ? fmt::format("\"{}\"", node.Scalar())
                      : node.IsSequence()                ? std::string("a sequence")
                                                         : std::string("a mapping");
  return Error{fmt::format("yaml: line {}: {}: cannot use {} as {}", node.Mark().line + 1, path, shown,
                           kindName(target))};
}

// Quoted scalars are strings; a typed field does not take them.
bool plainScalar(const YAML::Node& n) { return n.IsScalar() && n.Tag() != "!"; }

Status decodeYAMLValue(const YAML::Node& node, std::string_view path, const Target& target) {
  auto bad = [&] { return std::unexpected(yamlError(node, path, target)); };
  if (auto* asInt = std::get_if<int64_t*>(&target)) {
    int64_t v = 0;
    if (!plainScalar(node) || !YAML::convert<int64_t>::decode(node, v)) return bad();
    **asInt = v;
  } else if (auto* asReal = std::get_if<double*>(&target)) {
    double v = 0;
    if (!plainScalar(node) || !YAML::convert<double>::decode(node, v)) return bad();
    **asReal = v;
  } else if (auto* asBool = std::get_if<bool*>(&target)) {
    bool v = false;
    if (!plainScalar(node) || !YAML::convert<bool>::decode(node, v)) return bad();
    **asBool = v;
  } else if (auto* asText = std::get_if<std::string*>(&target)) {
    if (!node.IsScalar()) return bad();
    **asText = node.Scalar();
  } else if (auto* asList = std::get_if<std::vector<std::string>*>(&target)) {
    if (!node.IsSequence()) return bad();
    std::vector<std::string> list;
    for (const auto& item : node) {
      if (!item.IsScalar()) return std::unexpected(yamlError(item, path, target));
      list.push_back(item.Scalar());
    }
    **asList = std::move(list);
  } else if (auto* asLimit = std::get_if<Limit>(&target)) {
    if (!plainScalar(node)) return bad();
    if (asLimit->spec().Kind == model::ThresholdKind::Count) {
      int64_t v = 0;
      if (!YAML::convert<int64_t>::decode(node, v)) return bad();
      asLimit->owner->Set(asLimit->id, static_cast<double>(v));
    } else {
      double v = 0;
      if (!YAML::convert<double>::decode(node, v)) return bad();
      asLimit->owner->Set(asLimit->id, v);
    }
  }
  return {};
}

// "unknown configuration key "thresholds.max_param" (did you mean "thresholds.max_params"?)".
template <typename Names>
std::string unknownKey(std::string_view prefix, std::string_view name, const Names& names) {
  const std::vector<std::string_view> candidates(std::begin(names), std::end(names));
  std::string_view best = base::Closest(name, candidates);
  return fmt::format("unknown configuration key \"{}{}\" (did you mean \"{}{}\"?)", prefix, name, prefix,
                     best);
}

// What may stand at the top of a file: the sections and the top-level keys.
std::vector<std::string_view> rootNames(const std::vector<Section>& sections, const std::vector<Key>& top) {
  std::vector<std::string_view> names;
  for (const auto& s : sections) names.push_back(s.name);
  for (const auto& k : top) names.push_back(k.name);
  return names;
}

std::vector<std::string_view> keyNames(const Section& section) {
  std::vector<std::string_view> names;
  for (const auto& k : section.keys) names.push_back(k.name);
  return names;
}

Status decodeYAML(const std::string& text, Config& config, std::vector<std::string>& warnings) {
  try {
    YAML::Node root = YAML::Load(text);
    if (!root.IsDefined() || root.IsNull()) return {};
    if (!root.IsMap()) {
      return Fail(
          fmt::format("yaml: line {}: the document must be a mapping of sections", root.Mark().line + 1));
    }
    auto sections = schema(config);
    auto top = topLevel(config);
    for (const auto& entry : root) {
      if (!entry.first.IsScalar()) continue;
      const std::string& name = entry.first.Scalar();
      const YAML::Node& body = entry.second;
      if (auto topKey = std::ranges::find(top, std::string_view(name), &Key::name); topKey != top.end()) {
        if (body.IsNull()) continue;
        if (auto ok = decodeYAMLValue(body, topKey->name, topKey->target); !ok) return ok;
        continue;
      }
      auto section = std::ranges::find(sections, std::string_view(name), &Section::name);
      if (section == sections.end()) {
        warnings.push_back(unknownKey("", name, rootNames(sections, top)));
        continue;
      }
      if (body.IsNull()) continue;
      if (!body.IsMap()) {
        return Fail(fmt::format("yaml: line {}: {}: must be a mapping", body.Mark().line + 1, name));
      }
      for (const auto& item : body) {
        if (!item.first.IsScalar()) continue;
        auto key = std::ranges::find(section->keys, std::string_view(item.first.Scalar()), &Key::name);
        if (key == section->keys.end()) {
          warnings.push_back(unknownKey(name + ".", item.first.Scalar(), keyNames(*section)));
          continue;
        }
        if (item.second.IsNull()) continue;
        auto ok = decodeYAMLValue(item.second, fmt::format("{}.{}", name, key->name), key->target);
        if (!ok) return ok;
      }
    }
    return {};
  } catch (const YAML::Exception& e) {
    return Fail(fmt::format("yaml: line {}: {}", e.mark.line + 1, e.msg));
  } catch (const std::exception& e) {
    return Fail(fmt::format("yaml: {}", e.what()));
  }
}

// ---- JSON ----

using Json = nlohmann::ordered_json;

Error jsonError(const Json& value, std::string_view path, const Target& target) {
  std::string shown = value.is_primitive() && !SecretKey(path)
                          ? fmt::format("{} {}", value.type_name(), value.dump())
                          : std::string(value.type_name());
  return Error{fmt::format("json: {}: cannot use {} as {}", path, shown, kindName(target))};
}

// A JSON integer that fits in 64 signed bits.
std::optional<int64_t> jsonInteger(const Json& value) {
  if (value.is_number_unsigned()) {
    auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

Status decodeJSONValue(const Json& value, std::string_view path, const Target& target) {
  auto bad = [&] { return std::unexpected(jsonError(value, path, target)); };
  if (auto* asInt = std::get_if<int64_t*>(&target)) {
    auto v = jsonInteger(value);
    if (!v) return bad();
    **asInt = *v;
  } else if (auto* asLimit = std::get_if<Limit>(&target)) {
    if (asLimit->spec().Kind == model::ThresholdKind::Count) {
      auto v = jsonInteger(value);
      if (!v) return bad();
      asLimit->owner->Set(asLimit->id, static_cast<double>(*v));
    } else {
      if (!value.is_number()) return bad();
      asLimit->owner->Set(asLimit->id, value.get<double>());
    }
  } else if (auto* asReal = std::get_if<double*>(&target)) {
    if (!value.is_number()) return bad();
    **asReal = value.get<double>();
  } else if (auto* asBool = std::get_if<bool*>(&target)) {
    if (!value.is_boolean()) return bad();
    **asBool = value.get<bool>();
  } else if (auto* asText = std::get_if<std::string*>(&target)) {
    if (!value.is_string()) return bad();
    **asText = value.get<std::string>();
  } else if (auto* asList = std::get_if<std::vector<std::string>*>(&target)) {
    if (!value.is_array()) return bad();
    std::vector<std::string> list;
    for (const auto& item : value) {
      if (!item.is_string()) return std::unexpected(jsonError(item, path, target));
      list.push_back(item.get<std::string>());
    }
    **asList = std::move(list);
  }
  return {};
}

Status decodeJSON(const std::string& text, Config& config, std::vector<std::string>& warnings) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string_view what = e.what();
    if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
    // "...; last read: '<text>'" quotes the file, which may hold a key.
    if (auto quoted = what.find("; last read: "); quoted != std::string_view::npos)
      what = what.substr(0, quoted);
    return Fail(fmt::format("json: {}", what));
  }
  if (root.is_null()) return {};
  if (!root.is_object())
    return Fail(fmt::format("json: the document must be an object of sections, not {}", root.type_name()));
  auto sections = schema(config);
  auto top = topLevel(config);
  for (const auto& [name, body] : root.items()) {
    auto topKey = std::ranges::find_if(top, [&](const Key& k) { return base::EqualFoldASCII(k.name, name); });
    if (topKey != top.end()) {
      if (body.is_null()) continue;
      if (auto ok = decodeJSONValue(body, topKey->name, topKey->target); !ok) return ok;
      continue;
    }
    auto section =
        std::ranges::find_if(sections, [&](const Section& s) { return base::EqualFoldASCII(s.name, name); });
    if (section == sections.end()) {
      warnings.push_back(unknownKey("", name, rootNames(sections, top)));
      continue;
    }
    if (body.is_null()) continue;
    if (!body.is_object())
      return Fail(fmt::format("json: {}: must be an object, not {}", section->name, body.type_name()));
    for (const auto& [keyName, value] : body.items()) {
      auto key = std::ranges::find_if(section->keys,
                                      [&](const Key& k) { return base::EqualFoldASCII(k.name, keyName); });
      if (key == section->keys.end()) {
        warnings.push_back(unknownKey(std::string(section->name) + ".", keyName, keyNames(*section)));
        continue;
      }
      if (value.is_null()) continue;
      auto ok = decodeJSONValue(value, fmt::format("{}.{}", section->name, key->name), key->target);
      if (!ok) return ok;
    }
  }
  return {};
}

// The extension is the text from the last "." after the last "/", lower-cased.
std::string extension(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] == '/') return "";
    if (path[i] == '.') return base::ToLowerASCII(path.substr(i));
  }
  return "";
}

}  // namespace

Thresholds::Thresholds() {
  for (const model::ThresholdSpec* spec : model::Thresholds()) Set(spec->Id, spec->Default);
}

int64_t Thresholds::Count(model::Threshold t) const {
  // Only a value the bounds check refused can be past what int64_t holds.
  const double v = values_[index(t)];
  if (!(v < 0x1p63)) return std::numeric_limits<int64_t>::max();
  if (!(v >= -0x1p63)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

Rules::Rules() {
  for (const model::Rule& rule : model::Rules()) (*this)[rule.Check] = rule.On;
  for (const model::OptionSpec* option : model::Options()) (*this)[option->Id] = option->Default;
}

Rules Rules::None() {
  Rules r;
  r.on_.fill(false);
  return r;
}

namespace {

// A profile is a table of settings, each a key and a value as a file would
// write them, applied through the same keys as a file.
struct Setting {
  std::string_view key;  // "section.key"
  std::string_view value;
};

struct Profile {
  std::string_view name;
  std::span<const Setting> settings;
};

constexpr Setting kMVP[] = {
    {"thresholds.max_params", "10"},
    {"thresholds.max_method_lines", "80"},
    {"rules.duplicate_code", "false"},
    {"rules.unused_variables", "false"},
};

constexpr Setting kStrict[] = {
    {"thresholds.max_params", "5"},
    {"thresholds.max_cbo", "7"},
    {"thresholds.max_lcom", "0.5"},
    {"thresholds.max_method_lines", "30"},
    {"thresholds.max_cyclomatic_complexity", "6"},
    {"thresholds.max_methods_per_class", "15"},
    {"thresholds.max_fields_per_class", "8"},
};

constexpr Setting kLegacy[] = {
    {"thresholds.max_params", "12"},
    {"thresholds.max_cbo", "20"},
    {"thresholds.max_lcom", "0.8"},
    {"thresholds.max_method_lines", "100"},
    {"thresholds.max_cyclomatic_complexity", "20"},
    {"thresholds.max_methods_per_class", "40"},
    {"thresholds.max_fields_per_class", "20"},
};

constexpr Profile kProfiles[] = {{"mvp", kMVP}, {"strict", kStrict}, {"legacy", kLegacy}};
constexpr std::string_view kProfileNames[] = {kProfiles[0].name, kProfiles[1].name, kProfiles[2].name};

// Sets one "section.key" from its YAML text.
Status set(Config& config, const Setting& setting) {
  const size_t dot = setting.key.find('.');
  const std::string_view sectionName = setting.key.substr(0, dot);
  const std::string_view keyName = setting.key.substr(dot + 1);
  auto sections = schema(config);
  auto section = std::ranges::find(sections, sectionName, &Section::name);
  if (section == sections.end()) return Fail(fmt::format("no section \"{}\"", sectionName));
  auto key = std::ranges::find(section->keys, keyName, &Key::name);
  if (key == section->keys.end()) return Fail(fmt::format("no key \"{}\"", setting.key));
  try {
    return decodeYAMLValue(YAML::Load(std::string(setting.value)), setting.key, key->target);
  } catch (const YAML::Exception& e) {
    return Fail(fmt::format("{}: {}", setting.key, e.msg));
  }
}

}  // namespace

Status CheckProfiles() {
  for (const Profile& profile : kProfiles) {
    Config c = Default();
    for (const Setting& setting : profile.settings) {
      if (auto s = set(c, setting); !s)
        return std::unexpected(Wrap(fmt::format("profile {}", profile.name), s.error()));
    }
  }
  return {};
}

Config Default() { return Config{}; }

namespace {

bool sameValue(const Target& a, const Target& b) {
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, Limit>) {
          return x.owner->Real(x.id) == y.owner->Real(y.id);
        } else {
          return *x == *y;
        }
      },
      a);
}

// Whether now goes past before: a larger number, or on for off.
bool raises(const Target& before, const Target& now) {
  if (auto* b = std::get_if<int64_t*>(&before)) return **std::get_if<int64_t*>(&now) > **b;
  if (auto* b = std::get_if<bool*>(&before)) return **std::get_if<bool*>(&now) && !**b;
  return !sameValue(before, now);
}

void copyValue(const Target& from, const Target& to) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(to);
        if constexpr (std::is_same_v<T, Limit>) {
          y.owner->Set(y.id, x.owner->Real(x.id));
        } else {
          *y = *x;
        }
      },
      from);
}

// Puts back what a project's file may not decide, the value it would have
// replaced, with a warning per key. Values are compared rather than keys
// looked for, so a file that repeats a default, or turns the review off, is
// not warned about.
void keepUsersSettings(const Config& before, Config& config, std::vector<std::string>& warnings) {
  Config old = before;
  const auto was = schema(old);
  const auto now = schema(config);
  constexpr std::string_view kWho =
      "the user's configuration file, a file named with --config or a command-line option may";
  for (size_t i = 0; i < now.size(); ++i) {
    for (size_t j = 0; j < now[i].keys.size(); ++j) {
      const Key& key = now[i].keys[j];
      const Target& prior = was[i].keys[j].target;
      if (key.project == Reach::Any) continue;
      if (key.project == Reach::Lower ? !raises(prior, key.target) : sameValue(prior, key.target)) continue;
      copyValue(prior, key.target);
      const std::string_view may = key.project == Reach::None                  ? "may not set it"
                                   : std::holds_alternative<bool*>(key.target) ? "may turn it off, not on"
                                                                               : "may lower it, not raise it";
      warnings.push_back(fmt::format("{}.{}: ignored: a configuration found in the project {}; {}",
                                     now[i].name, key.name, may, kWho));
    }
  }
}

}  // namespace

bool SecretKey(std::string_view key) {
  const std::string lower = base::ToLowerASCII(key);
  for (std::string_view word : {"key", "token", "secret", "password"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

Result<Config> Load(const std::string& path, std::vector<std::string>* warnings) {
  return Load(path, Default(), Trust::User, warnings);
}

Result<Config> Load(const std::string& path, const Config& earlier, Trust trust,
                    std::vector<std::string>* warnings) {
  std::string text;
  if (auto read = base::ReadFileInto(path, text, kMaxFileBytes); !read) return std::unexpected(read.error());
  const std::string ext = extension(path);
  // The baseline is the file's own only when it names one: a path from
  // another file must not be read as relative to this one.
  Config start = earlier;
  start.Baseline.clear();
  Config config = start;
  std::vector<std::string> found;
  auto done = [&]() -> Result<Config> {
    if (config.Baseline.empty()) {
      config.Baseline = earlier.Baseline;
    } else if (std::filesystem::path(config.Baseline).is_relative()) {
      config.Baseline =
          (std::filesystem::path(path).parent_path() / config.Baseline).lexically_normal().string();
    }
    if (trust == Trust::Project) keepUsersSettings(earlier, config, found);
    if (warnings != nullptr) *warnings = std::move(found);
    return config;
  };
  if (ext == ".yml" || ext == ".yaml") {
    if (auto ok = decodeYAML(text, config, found); !ok) return std::unexpected(ok.error());
    return done();
  }
  if (ext == ".json") {
    if (auto ok = decodeJSON(text, config, found); !ok) return std::unexpected(ok.error());
    return done();
  }
  auto yamlStatus = decodeYAML(text, config, found);
  if (yamlStatus) return done();
  // A half-decoded YAML attempt must not leak into the JSON one.
  config = start;
  found.clear();
  if (decodeJSON(text, config, found)) return done();
  return std::unexpected(yamlStatus.error());
}

std::vector<std::string> KeyNames() {
  Config c = Default();
  std::vector<std::string> names;
  for (const Key& k : topLevel(c)) names.emplace_back(k.name);
  for (const Section& section : schema(c)) {
    for (const Key& k : section.keys) names.push_back(fmt::format("{}.{}", section.name, k.name));
  }
  return names;
}

namespace {

// A value as YAML writes it; strings and lists in JSON's quoting, which
// YAML reads the same and which survives any character.
std::string yamlValue(const Target& target) {
  struct {
    std::string operator()(int64_t* v) const { return fmt::format("{}", *v); }
    std::string operator()(double* v) const { return fmt::format("{}", *v); }
    std::string operator()(bool* v) const { return *v ? "true" : "false"; }
    std::string operator()(std::string* v) const { return nlohmann::json(*v).dump(); }
    std::string operator()(std::vector<std::string>* v) const {
      std::vector<std::string> quoted;
      for (const std::string& item : *v) quoted.push_back(nlohmann::json(item).dump());
      return fmt::format("[{}]", fmt::join(quoted, ", "));
    }
    std::string operator()(const Limit& l) const {
      if (l.spec().Kind == model::ThresholdKind::Count) return fmt::format("{}", l.owner->Count(l.id));
      return fmt::format("{}", l.owner->Real(l.id));
    }
  } visitor;
  return std::visit(visitor, target);
}

// What each key of a starter file is for, by "section.key"; rules,
// thresholds and exclusions are explained from the rule registry.
std::string keyComment(std::string_view path, const Vocabulary& words) {
  static constexpr std::pair<std::string_view, std::string_view> kComments[] = {
      {"output.output_dir", "where the report files go"},
      {"filters.include_packages", "analyse only these packages (and their subpackages)"},
      {"filters.exclude_packages", "leave these packages out"},
      {"filters.include_patterns", "file names to analyse, such as \"*Service.java\""},
      {"filters.exclude_patterns", "file names to leave out"},
      {"filters.exclude_tests", "leave test sources out"},
      {"filters.skip_generated", "leave types annotated @Generated out"},
      {"filters.max_file_bytes", "larger files are skipped"},
      {"ai.enabled", "review the findings with a language model"},
      {"ai.model", "the provider's model; empty: its default"},
      {"ai.api_key", "better kept out of the file: set AI_API_KEY"},
      {"ai.base_url", "a proxy or self-hosted endpoint"},
      {"ai.max_findings", "findings the model is asked to judge"},
      {"report.html_offline", "report.html makes no network request"},
      {"diagrams.library_types", "draw types from outside the project, such as List"},
  };
  if (path == "output.formats") return fmt::format("{}", fmt::join(words.Formats, ", "));
  if (path == "ai.provider") {
    std::span<const std::string_view> p = words.Providers;
    if (p.size() < 2) return fmt::format("{}", fmt::join(p, ""));
    return fmt::format("{} or {}", fmt::join(p.first(p.size() - 1), ", "), p.back());
  }
  const std::string_view key = path.substr(path.find('.') + 1);
  if (path.starts_with("thresholds.")) {
    for (const model::ThresholdSpec* spec : model::Thresholds()) {
      if (spec->Key != key) continue;
      if (!spec->Recommended) return std::string(spec->Comment);
      return fmt::format("{}; recommended (default {}: the plain metric)", spec->Comment, spec->Default);
    }
  }
  if (path.starts_with("rules.")) {
    for (const model::Rule& rule : model::Rules()) {
      if (rule.Switch == key) return fmt::format("{} {}", rule.Id, rule.Name);
    }
    for (const model::OptionSpec* option : model::Options()) {
      if (option->Key == key) {
        return fmt::format("{}; recommended (default {}: the plain metric)", option->Comment,
                           option->Default);
      }
    }
  }
  for (const auto& [known, comment] : kComments) {
    if (known == path) return std::string(comment);
  }
  return "";
}

}  // namespace

std::string StarterFile(std::string_view baseline, const Vocabulary& words) {
  Config c = Default();
  ApplyRecommended(c);
  std::string out =
      "# Corvantis configuration. Every key is at its default, except the few marked\n"
      "# \"recommended\": their defaults keep each metric plain, and the values here\n"
      "# leave out what reviewers dismiss (accessors, data types, the JDK's types,\n"
      "# short literals and blocks). Change what your project needs. Command-line\n"
      "# options override these for one run. Keys in comments are each user's to\n"
      "# set, in their own configuration (~/.config/corvantis/config.yaml) or on\n"
      "# the command line: a project's file cannot switch the AI review on, choose\n"
      "# where it is sent, raise the file size bound or say where files are written.\n\n"
      "# Findings accepted for now: a run reports and gates on the others only.\n"
      "# Write one with `corvantis analyze --write-baseline FILE`; a relative\n"
      "# path is relative to this file.\n";
  out += baseline.empty() ? "# baseline: corvantis-baseline.json\n"
                          : fmt::format("baseline: {}\n", nlohmann::json(std::string(baseline)).dump());
  for (const Section& section : schema(c)) {
    out += '\n';
    if (section.name == "exclude") {
      out +=
          "# Per rule, path patterns whose findings of that rule are dropped, such as\n"
          "# \"**/generated/**\": \"**\" crosses directories, \"*\" and \"?\" do not.\n";
    } else if (section.name == "rules") {
      out += "# Each rule on or off, with the options of how it reads the code.\n";
    }
    out += fmt::format("{}:\n", section.name);
    for (const Key& k : section.keys) {
      // An empty text written here would blank what the user's own file sets.
      const auto* text = std::get_if<std::string*>(&k.target);
      const bool aside = k.project != Reach::Any || (text != nullptr && (*text)->empty());
      std::string line = fmt::format("  {}{}: {}", aside ? "# " : "", k.name, yamlValue(k.target));
      std::string comment = keyComment(fmt::format("{}.{}", section.name, k.name), words);
      if (section.name == "exclude") {
        for (const model::Rule& rule : model::Rules()) {
          if (rule.Switch == k.name) comment = fmt::format("{} {}", rule.Id, rule.Name);
        }
      }
      if (!comment.empty()) line = fmt::format("{:<40} # {}", line, comment);
      out += line + '\n';
    }
  }
  return out;
}

Status CheckValues(const Config& config) {
  if (auto s = CheckThresholds(config.Thresholds); !s) return s;
  if (config.Filters.MaxFileBytes <= 0) {
    return Fail(fmt::format("filters.max_file_bytes: must be above 0, got {}", config.Filters.MaxFileBytes));
  }
  if (config.AI.MaxFindings <= 0) {
    return Fail(fmt::format("ai.max_findings: must be above 0, got {}", config.AI.MaxFindings));
  }
  return {};
}

void ApplyRecommended(Config& config) {
  for (const model::OptionSpec* option : model::Options()) config.Rules[option->Id] = option->Recommended;
  for (const model::ThresholdSpec* spec : model::Thresholds()) {
    if (spec->Recommended) config.Thresholds.Set(spec->Id, *spec->Recommended);
  }
}

std::span<const std::string_view> ProfileNames() { return kProfileNames; }

Status CheckThresholds(const Thresholds& t) {
  for (const model::ThresholdSpec* spec : model::Thresholds()) {
    const double v = t.Real(spec->Id);
    // NaN fails every comparison, so it would quietly switch the check off.
    if (v >= spec->Min && v <= spec->Max) continue;
    if (spec->Max != model::kNoLimit) {
      return Fail(fmt::format("thresholds.{}: must be a number from {} to {}, got {}", spec->Key, spec->Min,
                              spec->Max, v));
    }
    if (spec->Min == 0) return Fail(fmt::format("thresholds.{}: must not be negative, got {}", spec->Key, v));
    return Fail(fmt::format("thresholds.{}: must be at least {}, got {}", spec->Key, spec->Min, v));
  }
  return {};
}

void ApplyProfile(Config& config, std::string_view name) {
  for (const Profile& profile : kProfiles) {
    if (profile.name != name) continue;
    for (const Setting& setting : profile.settings) {
      // The profiles are ours and a test applies every one, so a setting
      // cannot fail here.
      (void)set(config, setting);
    }
  }
}

}  // namespace corvantis::config
