// The resolved run configuration: built-in defaults, then one YAML or JSON
// file, then a named profile; the command layer applies its options on top.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "internal/model/finding.h"
#include "internal/model/rules.h"

namespace corvantis::config {

/// The limits of the checks, by the registry's Threshold; each starts at its
/// rule's default.
struct Thresholds {
  Thresholds();

  /// A count threshold, as the checks compare with it.
  int64_t Count(model::Threshold t) const;
  /// A ratio threshold.
  double Real(model::Threshold t) const { return values_[index(t)]; }
  void Set(model::Threshold t, double value) { values_[index(t)] = value; }

  bool operator==(const Thresholds&) const = default;

 private:
  static size_t index(model::Threshold t) { return static_cast<size_t>(t); }
  // Counts are kept as reals too: every count a file can name below 2^53
  // is exact, and the bounds check refuses what a check could not use.
  std::array<double, model::kThresholdCount> values_;
};

/// Which checks run, by the registry's Check, and how they read the code, by
/// its Option; each starts at its rule's default.
struct Rules {
  Rules();

  /// Every check off: tests and callers switch on just the ones they want,
  /// so a check added later cannot silently run where it was not asked for.
  /// The options keep their defaults.
  static Rules None();

  bool operator[](model::Check check) const { return on_[static_cast<size_t>(check)]; }
  bool& operator[](model::Check check) { return on_[static_cast<size_t>(check)]; }
  bool operator[](model::Option option) const { return options_[static_cast<size_t>(option)]; }
  bool& operator[](model::Option option) { return options_[static_cast<size_t>(option)]; }

  bool operator==(const Rules&) const = default;

 private:
  std::array<bool, model::kCheckCount> on_;
  std::array<bool, model::kOptionCount> options_;
};

struct Output {
  std::vector<std::string> Formats{"console"};
  std::string OutputDir = "out";

  bool operator==(const Output&) const = default;
};

struct Filters {
  std::vector<std::string> IncludePackages;
  std::vector<std::string> ExcludePackages;
  std::vector<std::string> IncludePatterns;
  std::vector<std::string> ExcludePatterns;
  bool ExcludeTests = true;
  /// Types annotated @Generated (from any package) are not analysed: their
  /// code is a tool's, not the team's.
  bool SkipGenerated = true;
  /// Larger files are skipped: generated data, not code anyone reviews.
  int64_t MaxFileBytes = int64_t{10} << 20;

  bool operator==(const Filters&) const = default;
};

struct AIConfig {
  bool Enabled = false;
  std::string Provider;
  std::string Model;
  std::string APIKey;
  /// When set, replaces the scheme and host of the provider's endpoint
  /// (a proxy, a self-hosted server, a local test server).
  std::string BaseURL;
  /// How many findings, from the first, the model is asked to judge; the
  /// rest stay unjudged.
  int64_t MaxFindings = 30;

  bool operator==(const AIConfig&) const = default;
};

struct Report {
  /// report.html carries its diagram library and uses the system's fonts, so
  /// opening it makes no network request (for private code, or no network).
  bool HTMLOffline = false;

  bool operator==(const Report&) const = default;
};

struct Diagrams {
  /// Types outside the project (List, Supplier, Throwable...) are drawn as
  /// quieter «library» boxes; off, they and their edges are left out.
  bool LibraryTypes = true;

  bool operator==(const Diagrams&) const = default;
};

/// Per rule, by its check, the path patterns whose findings of that rule are
/// dropped: "**/generated/**". A pattern matches the end of a path at a
/// directory boundary; "**" crosses directories, "*" and "?" do not.
using Exclusions = std::array<std::vector<std::string>, model::kCheckCount>;

struct Config {
  /// A baseline file whose findings the analysis accepts; relative to the
  /// configuration file it came from once loaded.
  std::string Baseline;
  config::Thresholds Thresholds;
  config::Rules Rules;
  Exclusions Exclude;
  config::Output Output;
  config::Filters Filters;
  AIConfig AI;
  config::Report Report;
  config::Diagrams Diagrams;

  bool operator==(const Config&) const = default;
};

/// Every built-in default.
Config Default();

/// A larger configuration file is refused unread: a real one is a few
/// kilobytes, and decoding costs many times the text.
inline constexpr size_t kMaxFileBytes = size_t{1} << 20;

/// Whose word a configuration file is, and so what it may decide.
enum class Trust {
  /// The user's own: their user-level file, or a file they named.
  User,
  /// Found in the analysed project: data that arrives with the code, which
  /// must not choose where the user's key and code are sent, nor where files
  /// are written, nor let larger files in.
  Project,
};

/// Reads the file at path and decodes it over Default(); YAML or JSON by
/// extension. Keys it does not know are skipped, each with a warning that
/// names the closest known key. A relative baseline path is made relative to
/// the file's directory, so the file means the same from any directory. Only
/// a regular file of at most kMaxFileBytes is read.
Result<Config> Load(const std::string& path, std::vector<std::string>* warnings = nullptr);

/// Load, decoding over earlier (the settings of the files read before)
/// instead of the defaults. A Project file cannot
/// switch the AI review on, choose its provider or base_url, raise
/// filters.max_file_bytes or set output.output_dir: each value it gives that
/// would do so is ignored, with a warning naming the key.
Result<Config> Load(const std::string& path, const Config& earlier, Trust trust,
                    std::vector<std::string>* warnings = nullptr);

/// Whether a key ("ai.api_key") names a secret: its value is never shown in
/// a message.
bool SecretKey(std::string_view key);

/// Every key a file may hold, as "section.key" or a top-level "key", in the
/// order a starter file lists them.
std::vector<std::string> KeyNames();

/// The words the starter file offers for keys whose values name things the
/// layers above define: report formats and AI providers.
struct Vocabulary {
  std::span<const std::string_view> Formats;
  std::span<const std::string_view> Providers;
};

/// Sets the options and thresholds that have a recommended value to it:
/// checks that read code as a reviewer does, where the defaults keep each
/// metric plain.
void ApplyRecommended(Config& config);

/// A starter configuration: every key at its default, except the
/// recommended ones, each explained in a comment. With a baseline path, the
/// file names it; without, the key is shown commented out.
std::string StarterFile(std::string_view baseline, const Vocabulary& words);

/// The profiles ApplyProfile knows.
std::span<const std::string_view> ProfileNames();

/// Fails on a threshold outside its rule's bounds (NaN included), or a count
/// that is not whole.
Status CheckThresholds(const Thresholds& thresholds);

/// CheckThresholds, and a file size bound or an AI review size that is not
/// positive.
Status CheckValues(const Config& config);

/// Fails when a profile names a key or value that no configuration file
/// could hold; the profiles' own test.
Status CheckProfiles();

/// Overwrites fields by the named profile ("mvp", "strict", "legacy"); any other
/// name changes nothing.
void ApplyProfile(Config& config, std::string_view name);

}  // namespace corvantis::config
