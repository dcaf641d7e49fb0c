// Both decoders walk one table of keys, so YAML and JSON can never disagree on
// what a key means; they differ only in how keys are matched (YAML exactly,
// JSON without regard to letter case) and in what they can say about where a
// wrong value sits.
#include "internal/config/config.h"

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/model/rules.h"

namespace corvantis::config {
namespace {

using Target = std::variant<int64_t*, double*, bool*, std::string*, std::vector<std::string>*>;

struct Key {
  std::string_view name;
  Target target;
};

struct Section {
  std::string_view name;
  std::vector<Key> keys;
};

// One switch per rule of the registry, under the rule's own key.
std::vector<Key> ruleSwitches(Rules& r) {
  std::vector<Key> keys;
  for (const model::Rule& rule : model::Rules())
    keys.push_back({rule.Switch, &(r.*Rules::SwitchOf(rule.Check))});
  return keys;
}

std::vector<Section> schema(Config& c) {
  auto& t = c.Thresholds;
  auto& r = c.Rules;
  auto& f = c.Filters;
  return {
      {"thresholds",
       {{"max_params", &t.MaxParams},
        {"max_cbo", &t.MaxCBO},
        {"max_lcom", &t.MaxLCOM},
        {"max_method_lines", &t.MaxMethodLines},
        {"max_cyclomatic_complexity", &t.MaxCyclomaticComplexity},
        {"max_methods_per_class", &t.MaxMethodsPerClass},
        {"max_fields_per_class", &t.MaxFieldsPerClass},
        {"min_duplicate_lines", &t.MinDuplicateLines},
        {"magic_number_threshold", &t.MagicNumberThreshold}}},
      {"rules", ruleSwitches(r)},
      {"output", {{"formats", &c.Output.Formats}, {"output_dir", &c.Output.OutputDir}}},
      {"filters",
       {{"include_packages", &f.IncludePackages},
        {"exclude_packages", &f.ExcludePackages},
        {"include_patterns", &f.IncludePatterns},
        {"exclude_patterns", &f.ExcludePatterns},
        {"exclude_tests", &f.ExcludeTests}}},
      {"ai",
       {{"enabled", &c.AI.Enabled},
        {"provider", &c.AI.Provider},
        {"model", &c.AI.Model},
        {"api_key", &c.AI.APIKey},
        {"base_url", &c.AI.BaseURL}}},
  };
}

std::string_view kindName(const Target& t) {
  struct {
    std::string_view operator()(int64_t*) const { return "an integer"; }
    std::string_view operator()(double*) const { return "a number"; }
    std::string_view operator()(bool*) const { return "a boolean"; }
    std::string_view operator()(std::string*) const { return "a string"; }
    std::string_view operator()(std::vector<std::string>*) const { return "a list of strings"; }
  } visitor;
  return std::visit(visitor, t);
}

// ---- YAML ----

Error yamlError(const YAML::Node& node, std::string_view path, const Target& target) {
  std::string shown = node.IsScalar()     ? fmt::format("\"{}\"", node.Scalar())
                      : node.IsSequence() ? std::string("a sequence")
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
  }
  return {};
}

Status decodeYAML(const std::string& text, Config& config) {
  try {
    YAML::Node root = YAML::Load(text);
    if (!root.IsDefined() || root.IsNull()) return {};
    if (!root.IsMap()) {
      return Fail(
          fmt::format("yaml: line {}: the document must be a mapping of sections", root.Mark().line + 1));
    }
    auto sections = schema(config);
    for (const auto& entry : root) {
      if (!entry.first.IsScalar()) continue;
      const std::string& name = entry.first.Scalar();
      const YAML::Node& body = entry.second;
      for (const auto& section : sections) {
        if (section.name != name || body.IsNull()) continue;
        if (!body.IsMap()) {
          return Fail(fmt::format("yaml: line {}: {}: must be a mapping", body.Mark().line + 1, name));
        }
        for (const auto& item : body) {
          if (!item.first.IsScalar() || item.second.IsNull()) continue;
          for (const auto& key : section.keys) {
            if (key.name != item.first.Scalar()) continue;
            auto ok = decodeYAMLValue(item.second, fmt::format("{}.{}", name, key.name), key.target);
            if (!ok) return ok;
          }
        }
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
  std::string shown = value.is_primitive() ? fmt::format("{} {}", value.type_name(), value.dump())
                                           : std::string(value.type_name());
  return Error{fmt::format("json: {}: cannot use {} as {}", path, shown, kindName(target))};
}

Status decodeJSONValue(const Json& value, std::string_view path, const Target& target) {
  auto bad = [&] { return std::unexpected(jsonError(value, path, target)); };
  if (auto* asInt = std::get_if<int64_t*>(&target)) {
    if (value.is_number_unsigned()) {
      auto v = value.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return bad();
      **asInt = static_cast<int64_t>(v);
    } else if (value.is_number_integer()) {
      **asInt = value.get<int64_t>();
    } else {
      return bad();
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

Status decodeJSON(const std::string& text, Config& config) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string_view what = e.what();
    if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
    return Fail(fmt::format("json: {}", what));
  }
  if (root.is_null()) return {};
  if (!root.is_object())
    return Fail(fmt::format("json: the document must be an object of sections, not {}", root.type_name()));
  auto sections = schema(config);
  for (const auto& [name, body] : root.items()) {
    for (const auto& section : sections) {
      if (!base::EqualFoldASCII(section.name, name) || body.is_null()) continue;
      if (!body.is_object())
        return Fail(fmt::format("json: {}: must be an object, not {}", section.name, body.type_name()));
      for (const auto& [keyName, value] : body.items()) {
        if (value.is_null()) continue;
        for (const auto& key : section.keys) {
          if (!base::EqualFoldASCII(key.name, keyName)) continue;
          auto ok = decodeJSONValue(value, fmt::format("{}.{}", section.name, key.name), key.target);
          if (!ok) return ok;
        }
      }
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

bool Rules::*Rules::SwitchOf(model::Check check) {
  switch (check) {
    case model::Check::LongParams:
      return &Rules::LongParams;
    case model::Check::Coupling:
      return &Rules::HighCoupling;
    case model::Check::Cohesion:
      return &Rules::LowCohesion;
    case model::Check::HardcodedValues:
      return &Rules::HardcodedValues;
    case model::Check::LongMethod:
      return &Rules::LongMethods;
    case model::Check::Complexity:
      return &Rules::CyclomaticComplexity;
    case model::Check::LargeClass:
      return &Rules::LargeClass;
    case model::Check::UnusedVariable:
      return &Rules::UnusedVariables;
    case model::Check::DuplicateCode:
      return &Rules::DuplicateCode;
  }
  return &Rules::LongParams;
}

Config Default() { return Config{}; }

Result<Config> Load(const std::string& path) {
  auto text = base::ReadFile(path);
  if (!text) return std::unexpected(text.error());
  const std::string ext = extension(path);
  Config config = Default();
  if (ext == ".yml" || ext == ".yaml") {
    if (auto ok = decodeYAML(*text, config); !ok) return std::unexpected(ok.error());
    return config;
  }
  if (ext == ".json") {
    if (auto ok = decodeJSON(*text, config); !ok) return std::unexpected(ok.error());
    return config;
  }
  auto yamlStatus = decodeYAML(*text, config);
  if (yamlStatus) return config;
  // A half-decoded YAML attempt must not leak into the JSON one.
  config = Default();
  if (decodeJSON(*text, config)) return config;
  return std::unexpected(yamlStatus.error());
}

void ApplyProfile(Config& config, std::string_view name) {
  auto& t = config.Thresholds;
  if (name == "mvp") {
    t.MaxParams = 10;
    t.MaxMethodLines = 80;
    config.Rules.DuplicateCode = false;
    config.Rules.UnusedVariables = false;
  } else if (name == "strict") {
    t.MaxParams = 5;
    t.MaxCBO = 7;
    t.MaxLCOM = 0.5;
    t.MaxMethodLines = 30;
    t.MaxCyclomaticComplexity = 6;
    t.MaxMethodsPerClass = 15;
    t.MaxFieldsPerClass = 8;
  } else if (name == "legacy") {
    t.MaxParams = 12;
    t.MaxCBO = 20;
    t.MaxLCOM = 0.8;
    t.MaxMethodLines = 100;
    t.MaxCyclomaticComplexity = 20;
    t.MaxMethodsPerClass = 40;
    t.MaxFieldsPerClass = 20;
  }
}

}  // namespace corvantis::config
