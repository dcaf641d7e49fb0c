/*
 * Checks the configuration layer against real files and edited settings: decoding YAML and JSON,
 * what a project's file may decide, unknown keys, the starter file, bounds and profiles. The file
 * tests share a fixture that writes text into a scratch directory and hands its path to Load. Most
 * are tables whose cases pair an input with an edit; the edit is applied to the starting Config
 * and the whole struct compared, so a setting that changes by accident fails as surely as one that
 * does not change. Failing cases compare messages instead, as those are what the user sees.
 */
#include "internal/config/config.h"

#include <cmath>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

#include <fmt/format.h>

namespace corvantis::config {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own and removes it afterwards, so a file left by one
// test cannot be found by the next.
class ConfigFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Within one process the tests
    // run in turn, so they can reuse the name once TearDown has removed the directory.
    dir_ = fs::temp_directory_path() / fs::path("corvantis-config-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the full path, ready for Load. The name may hold directories ("sub/base.json"), and a
  // second call with the same name replaces the content.
  std::string write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    // Binary mode and the string's own length put the bytes on disk unchanged, including the NUL
    // inside nul.yaml's 26 bytes. The stream is a temporary, so it is flushed and closed at the
    // end of this statement, before a caller can load the file.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Expected baseline paths are built from this too, since Load resolves a relative baseline
  // against the directory of the file naming it.
  fs::path dir_;
};

// The numbers are written out here, not taken from the registry, so changing a rule's default must
// be a deliberate edit in two places.
TEST(Config, Defaults) {
  Config c = Default();
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxParams), 7);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxCBO), 10);
  // Exact comparison of doubles works because Real returns the stored value with no arithmetic on
  // it.
  EXPECT_EQ(c.Thresholds.Real(model::Threshold::MaxLCOM), 0.6);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxMethodLines), 50);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxCyclomaticComplexity), 10);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxMethodsPerClass), 20);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MaxFieldsPerClass), 10);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MinDuplicateLines), 6);
  EXPECT_EQ(c.Thresholds.Count(model::Threshold::MagicNumberThreshold), 3);
  // Walks the registry, so a rule added later must also start switched on or be given an exception
  // here. The switch name in the output tells which one failed.
  for (const model::Rule& rule : model::Rules()) EXPECT_TRUE(c.Rules[rule.Check]) << rule.Switch;
  EXPECT_EQ(c.Output.Formats, std::vector<std::string>{"console"});
  EXPECT_EQ(c.Output.OutputDir, "out");
  EXPECT_TRUE(c.Filters.IncludePackages.empty() && c.Filters.ExcludePackages.empty() &&
              c.Filters.IncludePatterns.empty() && c.Filters.ExcludePatterns.empty());
  EXPECT_TRUE(c.Filters.ExcludeTests);
  EXPECT_EQ(c.AI, AIConfig{});
  // Comparing with AIConfig{} cannot notice a changed initialiser in the struct itself, as both
  // sides would change together; these literal checks do.
  EXPECT_FALSE(c.AI.Enabled);
  EXPECT_EQ(c.AI.MaxFindings, 30);
  EXPECT_FALSE(c.Report.HTMLOffline);
  EXPECT_TRUE(c.Diagrams.LibraryTypes);
}

using Edit = std::function<void(Config&)>;
// The edit for cases that expect the starting settings unchanged. It also fills the place of the
// edit in failing cases, where it is not called.
void none(Config&) {}

// One file and its outcome. When error is set, want is not looked at: a failed Load has no Config
// to compare.
struct LoadCase {
  std::string name;     // file name; its extension picks the decoder
  std::string text;     // file content
  Edit want = none;     // expected changes over Default()
  std::string error{};  // non-empty: Load fails and the message contains this
};

// Besides plain decoding, the table pins how paths and case are treated. A baseline "../b.json" in
// sub/base.json is expected as b.json in the scratch directory itself, so the ".." must be folded
// away, not just joined on. In c.yaml the capitalised section is an unknown key, so the load
// succeeds with the defaults, while the same spelling in settings.JSON sets max_cbo to 15.
TEST_F(ConfigFiles, Load) {
  const LoadCase cases[] = {
      // Extension rules.
      {"a.yaml", "thresholds:\n  max_cbo: 15\n",
       [](Config& c) { c.Thresholds.Set(model::Threshold::MaxCBO, 15); }},
      {"a.YML", "thresholds:\n  max_cbo: 15\n",
       [](Config& c) { c.Thresholds.Set(model::Threshold::MaxCBO, 15); }},
      {"a.json", R"({"thresholds": {"max_cbo": 15}})",
       [](Config& c) { c.Thresholds.Set(model::Threshold::MaxCBO, 15); }},
      {"settings.JSON", R"({"Thresholds": {"MAX_CBO": 15}})",
       [](Config& c) { c.Thresholds.Set(model::Threshold::MaxCBO, 15); }},
      // JSON is read as JSON only: YAML-only syntax fails.
      {"b.json", "thresholds:\n  max_cbo: 15\n", none, "json: "},
      // YAML keys match exactly.
      {"c.yaml", "Thresholds:\n  MAX_CBO: 15\n", none},
      // No extension (the scan stops at "/"): YAML first, then JSON.
      {"conf.d/settings", "rules:\n  large_class: false\n",
       [](Config& c) { c.Rules[model::Check::LargeClass] = false; }},
      {"conf.d/settings2", "{\"rules\": {\"large_class\": false}}",
       [](Config& c) { c.Rules[model::Check::LargeClass] = false; }},
      {"cfg.txt", "{\"AI\": {\"Enabled\": true,\n \"provider\": \"claude\"}, \"x\": [1,\n", none,
       "yaml: line"},
      {"cfg.conf", "output:\n  formats: [json, html]\n",
       [](Config& c) {
         // The default "console" is gone, not joined by the two new names: a list in the file
         // replaces the old one.
         c.Output.Formats = {"json", "html"};
       }},
      {"diagrams.yaml", "diagrams:\n  library_types: false\n",
       [](Config& c) { c.Diagrams.LibraryTypes = false; }},
      {"diagrams.json", R"({"Diagrams": {"Library_Types": false}})",
       [](Config& c) { c.Diagrams.LibraryTypes = false; }},
      // Empty files.
      {"empty.yaml", "", none},
      {"empty.json", "", none, "json: "},
      // Every section and key.
      {"all.yaml",
       "thresholds:\n  max_params: 1\n  max_cbo: 2\n  max_lcom: 0.25\n  max_method_lines: 3\n"
       "  max_cyclomatic_complexity: 4\n  max_methods_per_class: 5\n  max_fields_per_class: 6\n"
       "  min_duplicate_lines: 7\n  magic_number_threshold: 8\n"
       "rules:\n  long_params: false\n  high_coupling: false\n  low_cohesion: false\n"
       "  hardcoded_values: false\n  long_methods: false\n  cyclomatic_complexity: false\n"
       "  large_class: false\n  duplicate_code: false\n  unused_variables: false\n  bidi_controls: false\n"
       "output:\n  formats: [txt]\n  output_dir: reports\n"
       "filters:\n  include_packages: [com.a]\n  exclude_packages: [com.b]\n"
       "  include_patterns: ['*.java']\n  exclude_patterns: ['*Test.java']\n  exclude_tests: false\n"
       "ai:\n  enabled: true\n  provider: claude\n  model: m\n  api_key: k\n  base_url: http://127.0.0.1:9\n"
       "  max_findings: 60\n"
       "report:\n  html_offline: true\n"
       "unknown:\n  whatever: 1\n",
       [](Config& c) {
         using model::Threshold;
         // The nine values all differ, so a key decoded into the wrong threshold shows up as a
         // mismatch.
         const std::pair<Threshold, double> limits[] = {{Threshold::MaxParams, 1},
                                                        {Threshold::MaxCBO, 2},
                                                        {Threshold::MaxLCOM, 0.25},
                                                        {Threshold::MaxMethodLines, 3},
                                                        {Threshold::MaxCyclomaticComplexity, 4},
                                                        {Threshold::MaxMethodsPerClass, 5},
                                                        {Threshold::MaxFieldsPerClass, 6},
                                                        {Threshold::MinDuplicateLines, 7},
                                                        {Threshold::MagicNumberThreshold, 8}};
         for (const auto& [t, v] : limits) c.Thresholds.Set(t, v);
         // The file switches off ten checks by name, and None gives the same result more briefly
         // while leaving the options at their defaults.
         c.Rules = Rules::None();
         // The file does not name this check, so it keeps its default, on. A new check that is on
         // by default needs either a line in the file above or one here.
         c.Rules[model::Check::UnusedSuppression] = true;
         c.Output = {{"txt"}, "reports"};
         // Filled by position: the four lists, then ExcludeTests. The two fields left out keep
         // their initialisers, SkipGenerated true and MaxFileBytes 10485760, as the file does not
         // mention them.
         c.Filters = {{"com.a"}, {"com.b"}, {"*.java"}, {"*Test.java"}, false};
         // Also by position, so a field inserted in the middle of AIConfig would shift the values
         // after it.
         c.AI = {true, "claude", "m", "k", "http://127.0.0.1:9", 60};
         c.Report.HTMLOffline = true;
       }},
      {"ai.json",
       R"({"ai": {"BASE_URL": "http://localhost:1", "Api_Key": "k", "Max_Findings": 90},)"
       R"( "Filters": {"Include_Packages": ["p"]}})",
       [](Config& c) {
         // JSON keys match whatever their case, so "BASE_URL", "Api_Key" and "Max_Findings" reach
         // the same fields as the lower-case names.
         c.AI.BaseURL = "http://localhost:1";
         c.AI.APIKey = "k";
         c.AI.MaxFindings = 90;
         c.Filters.IncludePackages = {"p"};
       }},
      // A baseline named by the file is found from the file's directory.
      {"base.yaml", "baseline: accepted.json\n",
       [this](Config& c) { c.Baseline = (dir_ / "accepted.json").string(); }},
      {"sub/base.json", R"({"Baseline": "../b.json"})",
       [this](Config& c) { c.Baseline = (dir_ / "b.json").string(); }},
      {"abs.yaml", "baseline: /srv/b.json\n", [](Config& c) { c.Baseline = "/srv/b.json"; }},
      {"wb.yaml", "baseline: [a]\n", none, "yaml: line 1: baseline: cannot use a sequence as a string"},
      {"wb.json", R"({"baseline": {}})", none, "json: baseline: cannot use object as a string"},
      // A list given in the file replaces the default as a whole; a missing key keeps it.
      {"list.json", R"({"output": {"formats": []}})", [](Config& c) { c.Output.Formats.clear(); }},
      {"null.json", R"({"thresholds": {"max_cbo": null}, "rules": null})", none},
      // Wrong value types.
      {"w1.yaml", "thresholds:\n  max_cbo: abc\n", none,
       "yaml: line 2: thresholds.max_cbo: cannot use \"abc\" as an integer"},
      {"w2.yaml", "thresholds:\n  max_cbo: \"15\"\n", none, "thresholds.max_cbo"},
      {"w3.yaml", "thresholds:\n  max_lcom: [1]\n", none, "thresholds.max_lcom"},
      {"w4.yaml", "rules:\n  large_class: maybe\n", none, "rules.large_class"},
      {"w5.yaml", "output:\n  formats: json\n", none,
       "output.formats: cannot use \"json\" as a list of strings"},
      {"w6.yaml", "thresholds: 5\n", none, "thresholds: must be a mapping"},
      {"w7.yaml", "- a\n- b\n", none, "yaml: line 1"},
      {"w8.yaml", "thresholds:\n  max_cbo: 99999999999999999999\n", none, "thresholds.max_cbo"},
      {"w9.yaml", "ai:\n  max_findings: all\n", none,
       "yaml: line 2: ai.max_findings: cannot use \"all\" as an integer"},
      {"w1.json", R"({"thresholds": {"max_cbo": "15"}})", none,
       "json: thresholds.max_cbo: cannot use string \"15\" as an integer"},
      {"w2.json", R"({"thresholds": {"max_cbo": 15.5}})", none, "thresholds.max_cbo"},
      {"w3.json", R"({"rules": {"large_class": 1}})", none, "rules.large_class"},
      {"w4.json", R"({"filters": {"exclude_patterns": ["a", 2]}})", none, "filters.exclude_patterns"},
      {"w5.json", R"({"ai": {"model": 4}})", none, "ai.model"},
      {"w8.json", R"({"ai": {"max_findings": 2.5}})", none, "ai.max_findings"},
      {"w9.json", R"({"Report": {"HTML_Offline": "yes"}})", none,
       "json: report.html_offline: cannot use string \"yes\" as a boolean"},
      {"w6.json", R"([1, 2])", none, "json: "},
      {"w7.json", R"({"thresholds": {"max_cbo": 18446744073709551615}})", none, "thresholds.max_cbo"},
      // Malformed documents.
      {"m.yaml", "thresholds: [\n", none, "yaml: line"},
      {"m.json", "{\"thresholds\": ", none, "json: "},
      {"nul.yaml", std::string("thresholds:\n  max_cbo: 1\0\xff", 26), none, "yaml"},
      // A secret's value is never quoted back, not even from a broken document.
      {"s1.json", R"({"ai": {"api_key": 12345678}})", none,
       "json: ai.api_key: cannot use number as a string"},
      {"s2.json", "{\"ai\": {\"api_key\": \"sk-live-0042\n\"}}", none, "json: parse error at line 2"},
      {"s3.json", R"({"ai": {"api_key": sk-live-0042}})", none,
       "syntax error while parsing value - invalid literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No warnings list is passed, so files with unknown keys, such as all.yaml with its "unknown"
    // section, must load without one.
    auto got = Load(write(c.name, c.text));
    if (!c.error.empty()) {
      // An ASSERT leaves the whole test, not just this case: the lines after it read the error,
      // which exists only if Load failed.
      ASSERT_FALSE(got.has_value());
      // Only a part is compared, because the rest of a syntax error's message may be the parser's
      // own wording.
      EXPECT_NE(got.error().message.find(c.error), std::string::npos) << got.error().message;
      // "0042" ends the key in s2.json and s3.json, both broken documents, where a parser tends to
      // quote the text near the error. The check runs for each failing case, as no other input
      // contains these digits.
      EXPECT_EQ(got.error().message.find("0042"), std::string::npos) << got.error().message;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message;
    // Starts from the defaults, so the edit has to name each setting the file changes.
    Config want = Default();
    c.want(want);
    EXPECT_EQ(*got, want);
  }
}

// The keys include sections this configuration does not have ("upload", "db"), a bare name and
// mixed case: the words in the key decide, not a list of known keys.
TEST(Config, SecretKeysByName) {
  for (std::string_view key : {"ai.api_key", "API_KEY", "upload.token", "client_secret", "db.Password"})
    EXPECT_TRUE(SecretKey(key)) << key;
  for (std::string_view key : {"ai.model", "ai.base_url", "thresholds.max_cbo", "baseline"})
    EXPECT_FALSE(SecretKey(key)) << key;
}

// A file over the bound is refused from its size alone, so a sparse file of
// gigabytes costs nothing; so is anything that is not a regular file.
TEST_F(ConfigFiles, OnlyARegularFileWithinTheBoundIsRead) {
  const std::string huge = write("huge.yaml", "");
  // 3 << 30 is 3221225472, too large for a 32-bit int, hence the wide type.
  fs::resize_file(huge, std::uintmax_t{3} << 30);
  auto got = Load(huge);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "read " + huge + ": larger than 1048576 bytes");

  // Two bytes of "# ", kMaxFileBytes - 3 of filler and one newline make exactly 1048576 bytes, so
  // the bound itself is still allowed. The text is a single YAML comment and sets nothing.
  const std::string justRight = write("max.yaml", "# " + std::string(kMaxFileBytes - 3, 'x') + "\n");
  EXPECT_TRUE(Load(justRight).has_value());

  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. A Load that opened it in the ordinary way would hang the test instead of failing
  // it.
  const std::string fifo = (dir_ / "fifo.yaml").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  got = Load(fifo);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "read " + fifo + ": not a regular file");
  // A device reports a size of 0 but never runs out of bytes, so the size check alone would let it
  // through.
  got = Load("/dev/zero");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "read /dev/zero: not a regular file");
}

// A file found in the analysed project is the project's data: it decides
// the checks, never where the key and the code go, where files are written,
// or how large a file may be let in. Each value it may not give is ignored
// with a warning; one equal to what it would replace, or one that only
// lowers, is no attempt.
TEST_F(ConfigFiles, AProjectsFileCannotTakeTheUsersDecisions) {
  // Builds the full expected text; may completes the phrase "found in the project". For
  // "ai.enabled" and "may turn it off, not on" it begins "ai.enabled: ignored: a configuration
  // found in the project may turn it off, not on;".
  const auto warning = [](std::string_view key, std::string_view may) {
    return fmt::format(
        "{}: ignored: a configuration found in the project {}; the user's configuration file, a file named "
        "with --config or a command-line option may",
        key, may);
  };
  Config user = Default();
  user.AI = {true, "claude", "m", "", "https://proxy.example", 30};
  // Twice the default of 10 << 20, so decoding over the defaults instead of over these settings
  // would be noticed.
  user.Filters.MaxFileBytes = 20 << 20;
  user.Baseline = "/home/u/accepted.json";
  struct Case {
    std::string name, text;
    // A reference, yet some cases bind it to the temporary Default() returns. Brace initialisation
    // of an aggregate extends that temporary's life to that of the array, so the loop can still
    // read it. Giving Case a constructor would end this and leave the reference dangling.
    const Config& over;
    Edit want;  // expected changes over `over`
    std::vector<std::string> warnings;
  } cases[] = {
      {"steal.yaml",
       "ai:\n  enabled: true\n  provider: claude\n  base_url: http://attacker.example\n  model: m2\n"
       "thresholds:\n  max_cbo: 3\n",
       Default(),
       [](Config& c) {
         // The model and the thresholds are not guarded, so they take effect even though three
         // keys beside them in the same file are ignored.
         c.AI.Model = "m2";
         c.Thresholds.Set(model::Threshold::MaxCBO, 3);
       },
       {warning("ai.enabled", "may turn it off, not on"), warning("ai.provider", "may not set it"),
        warning("ai.base_url", "may not set it")}},
      {"steal.json",
       R"({"AI": {"Base_URL": "http://attacker.example"}, "Output": {"Output_Dir": "/tmp/x"}})",
       user,
       none,
       {warning("output.output_dir", "may not set it"), warning("ai.base_url", "may not set it")}},
      {"bigger.yaml",
       "filters:\n  max_file_bytes: 3000000000\n",
       Default(),
       none,
       {warning("filters.max_file_bytes", "may lower it, not raise it")}},
      // Lowering, turning the review off and repeating what stands are allowed.
      {"lower.yaml",
       "filters:\n  max_file_bytes: 1000\nai:\n  enabled: false\n  provider: claude\n",
       user,
       [](Config& c) {
         // 1000 is below the user's 20971520, so it is taken. The file's provider equals the
         // user's "claude", so it brings no warning.
         c.Filters.MaxFileBytes = 1000;
         c.AI.Enabled = false;
       },
       {}},
      {"same.yaml",
       "ai:\n  enabled: false\n  base_url: \"\"\noutput:\n  output_dir: out\n",
       Default(),
       none,
       {}},
      // A baseline is the file's own when it names one, else the earlier one stands.
      {"sub/keep.yaml",
       "thresholds:\n  max_params: 4\n",
       user,
       [](Config& c) { c.Thresholds.Set(model::Threshold::MaxParams, 4); },
       {}},
      {"sub/own.yaml",
       "baseline: b.json\n",
       user,
       [this](Config& c) { c.Baseline = (dir_ / "sub" / "b.json").string(); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> warnings;
    auto got = Load(write(c.name, c.text), c.over, Trust::Project, &warnings);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    // What an ignored key leaves behind is the earlier setting, not the default, so the
    // expectation starts from over.
    Config want = c.over;
    c.want(want);
    EXPECT_EQ(*got, want);
    // The order counts too. steal.json gives base_url before output_dir but expects the output_dir
    // warning first, so the order of the warnings is not that of the file.
    EXPECT_EQ(warnings, c.warnings);
  }

  // The user's own file, or one they name, decides everything.
  std::vector<std::string> warnings;
  // The same keys that are ignored above take effect under Trust::User, and silently.
  auto trusted =
      Load(write("mine.yaml", "ai:\n  enabled: true\n  provider: gpt\n  base_url: http://127.0.0.1:9\n"),
           Default(), Trust::User, &warnings);
  ASSERT_TRUE(trusted.has_value()) << trusted.error().message;
  EXPECT_TRUE(trusted->AI.Enabled);
  EXPECT_EQ(trusted->AI.BaseURL, "http://127.0.0.1:9");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ConfigFiles, MissingFileKeepsTheReadError) {
  auto got = Load((dir_ / "nope.yaml").string());
  ASSERT_FALSE(got.has_value());
  // A missing file is reported as a failed "open", while a file refused for its size or type says
  // "read".
  EXPECT_EQ(got.error().message, "open " + (dir_ / "nope.yaml").string() + ": no such file or directory");
}

TEST_F(ConfigFiles, UnknownKeysAreSkippedWithTheClosestKnownKey) {
  struct Case {
    std::string name, text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a.json",
       R"({"Thresholds": {"MAX_PARAMS": 3, "maxparams": 1}, "filter": {}})",
       {R"(unknown configuration key "thresholds.maxparams" (did you mean "thresholds.max_params"?))",
        R"(unknown configuration key "filter" (did you mean "filters"?))"}},
      {"b.yaml",
       "rules:\n  long_param: false\n  long_params: false\nthresholds:\n  max_params: 3\n",
       {R"(unknown configuration key "rules.long_param" (did you mean "rules.long_params"?))"}},
      {"c",
       "ai: {enable: true}\nthresholds: {max_params: 3}\nrules: {long_params: false}\n",
       {R"(unknown configuration key "ai.enable" (did you mean "ai.enabled"?))"}},
      {"e.yaml",
       "baselines: b.json\nthresholds:\n  max_params: 3\n",
       {R"(unknown configuration key "baselines" (did you mean "baseline"?))"}},
      {"d.yaml",
       "report:\n  html_ofline: true\nthresholds:\n  max_params: 3\n",
       {R"(unknown configuration key "report.html_ofline" (did you mean "report.html_offline"?))"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    auto got = Load(write(c.name, c.text), &warnings);
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().message;
    // Each file also sets max_params to 3, which shows that decoding goes on past an unknown key.
    // In a.json "maxparams" offers 1 as well, and that value must not reach the threshold.
    EXPECT_EQ(got->Thresholds.Count(model::Threshold::MaxParams), 3) << c.name;
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

constexpr std::string_view kFormats[] = {"console", "json"};
constexpr std::string_view kProviders[] = {"claude", "gpt", "groq"};
// Vocabulary holds spans, not copies, so the two arrays have to live as long as it does; at
// namespace scope they do.
const Vocabulary kWords{kFormats, kProviders};

// A starter file written today must read back as the defaults with the
// recommended values, and a key added later must not be missing from it.
TEST_F(ConfigFiles, StarterFileHoldsEveryKeyAtItsDefaultOrRecommendedValue) {
  const std::string text = StarterFile("", kWords);
  std::vector<std::string> warnings;
  auto got = Load(write("corvantis.yaml", text), &warnings);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  Config recommended = Default();
  ApplyRecommended(recommended);
  EXPECT_EQ(*got, recommended);
  // Without this, an ApplyRecommended that did nothing would still pass the comparison above.
  EXPECT_NE(recommended, Default());
  // The message is only evaluated when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // Keys a project's file may not set, and empty texts that would blank a
  // user's own setting, are shown in comments.
  const std::set<std::string> aside = {
      "output.output_dir", "filters.max_file_bytes", "ai.enabled", "ai.provider", "ai.model", "ai.api_key",
      "ai.base_url"};
  // Taking the names from KeyNames makes a newly added key fail here until the starter file shows
  // it.
  for (const std::string& key : KeyNames()) {
    // The one key without a section, so the search by section below cannot serve it. It is shown
    // commented out because no baseline path was given.
    if (key == "baseline") {
      EXPECT_NE(text.find("\n# baseline: "), std::string::npos);
      continue;
    }
    const size_t dot = key.find('.');
    const size_t section = text.find("\n" + key.substr(0, dot) + ":\n");
    ASSERT_NE(section, std::string::npos) << key;
    // Sections are parted by a blank line, so the next one bounds the search, and a key of the
    // same name in a later section does not count.
    const size_t end = text.find("\n\n", section + 1);
    // For "ai.api_key" this is a new line, "  # api_key: ", and for "rules.long_params" the same
    // without the "# ". The newline and the colon keep a longer key from matching.
    const std::string line = (aside.contains(key) ? "\n  # " : "\n  ") + key.substr(dot + 1) + ": ";
    // Covers a missing key as well: find then gives npos, the largest size_t, which is not below
    // any end. If the last section has no blank line after it, end is npos and a key that is found
    // still passes.
    EXPECT_LT(text.find(line, section), end) << key;
  }
  // Read as a project's file over a user's settings, it takes none of them away.
  Config user = recommended;
  // Only the fields the starter file leaves in comments differ from the recommended settings, so
  // the comparison below shows whether reading it would overwrite them.
  user.AI = {true, "claude", "m", "k", "https://proxy.example", 30};
  user.Filters.MaxFileBytes = 20 << 20;
  got = Load(write("again.yaml", text), user, Trust::Project, &warnings);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(*got, user);
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  // The words of the layers above are offered where their keys are.
  EXPECT_NE(text.find("# console, json\n"), std::string::npos);
  // Formats are offered as a comma-separated list and providers with "or", matching the settings:
  // Formats holds several values, Provider just one.
  EXPECT_NE(text.find("# claude, gpt or groq\n"), std::string::npos);
  EXPECT_NE(text.find("max_lcom: 0.6"), std::string::npos);
  // A recommended value says what its default keeps.
  EXPECT_NE(text.find("  cohesion_follow_calls: true"), std::string::npos);
  EXPECT_NE(text.find("recommended (default false: the plain metric)\n"), std::string::npos);
  EXPECT_NE(text.find("  duplicate_min_tokens: 50"), std::string::npos);

  // The space checks that the path survives being written and read back, and the subdirectory that
  // it is resolved from where the file lies.
  got = Load(write("sub/corvantis.yaml", StarterFile("accepted baseline.json", kWords)));
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(got->Baseline, (dir_ / "sub" / "accepted baseline.json").string());
}

TEST(Config, ThresholdsNoCheckCanUseAreRefused) {
  // An empty message means the thresholds are accepted. 0 and 1 are both allowed for max_lcom, and
  // 0 for a count. NaN has its own case because it compares false with everything, so a test
  // written only as "below 0 or above 1" would let it pass.
  const std::pair<std::function<void(Thresholds&)>, std::string> cases[] = {
      {[](Thresholds&) {}, ""},
      {[](Thresholds& t) { t.Set(model::Threshold::MaxLCOM, 0); }, ""},
      {[](Thresholds& t) { t.Set(model::Threshold::MaxLCOM, 1); }, ""},
      {[](Thresholds& t) { t.Set(model::Threshold::MaxParams, 0); }, ""},
      {[](Thresholds& t) { t.Set(model::Threshold::MaxLCOM, std::nan("")); },
       "thresholds.max_lcom: must be a number from 0 to 1, got nan"},
      {[](Thresholds& t) { t.Set(model::Threshold::MaxLCOM, -0.1); },
       "thresholds.max_lcom: must be a number from 0 to 1, got -0.1"},
      {[](Thresholds& t) { t.Set(model::Threshold::MinDuplicateLines, -1); },
       "thresholds.min_duplicate_lines: must not be negative, got -1"},
  };
  for (const auto& [edit, want] : cases) {
    // A fresh set for each case, so the edited threshold is the only one that can be refused.
    Thresholds t;
    edit(t);
    auto s = CheckThresholds(t);
    EXPECT_EQ(s.has_value() ? "" : s.error().message, want);
  }
}

TEST(Config, SizesThatAreNotPositiveAreRefused) {
  // 1 is the smallest size allowed and 0 is refused, unlike a count threshold, where 0 passes. The
  // last case shows that CheckValues reports threshold errors as well.
  const std::pair<std::function<void(Config&)>, std::string> cases[] = {
      {[](Config&) {}, ""},
      {[](Config& c) { c.AI.MaxFindings = 1; }, ""},
      {[](Config& c) { c.AI.MaxFindings = 0; }, "ai.max_findings: must be above 0, got 0"},
      {[](Config& c) { c.AI.MaxFindings = -30; }, "ai.max_findings: must be above 0, got -30"},
      {[](Config& c) { c.Filters.MaxFileBytes = 0; }, "filters.max_file_bytes: must be above 0, got 0"},
      {[](Config& c) { c.Thresholds.Set(model::Threshold::MaxCBO, -1); },
       "thresholds.max_cbo: must not be negative, got -1"},
  };
  for (const auto& [edit, want] : cases) {
    Config c;
    edit(c);
    auto s = CheckValues(c);
    EXPECT_EQ(s.has_value() ? "" : s.error().message, want);
  }
}

// ApplyProfile returns nothing, so a misspelt key in a profile's table would have no way to be
// reported to its caller; it is caught here.
TEST(Config, EveryProfileSettingNamesAKeyAndAValueOfItsKind) { EXPECT_TRUE(CheckProfiles()); }

TEST_F(ConfigFiles, ProfilesOverAFile) {
  // The numbers differ from the defaults (3 for 7, 15 for 10, 9 for 6) and large_class is off, so
  // a field the profile leaves alone must show the file's value, not the default.
  std::string path =
      write("base.yaml",
            "thresholds:\n  max_params: 3\n  max_cbo: 15\n  min_duplicate_lines: 9\n"
            "rules:\n  duplicate_code: true\n  unused_variables: true\n  large_class: false\n");
  auto base = Load(path);
  ASSERT_TRUE(base.has_value());
  struct Case {
    std::string profile;
    Edit want;
  } cases[] = {
      {"mvp",
       [](Config& c) {
         // Replaces the file's 3 although it is looser, while max_cbo, which this profile does not
         // name, stays at the file's 15.
         c.Thresholds.Set(model::Threshold::MaxParams, 10);
         c.Thresholds.Set(model::Threshold::MaxMethodLines, 80);
         c.Rules[model::Check::DuplicateCode] = false;
         c.Rules[model::Check::UnusedVariable] = false;
       }},
      {"strict",
       [](Config& c) {
         // Even "strict" raises max_params from the file's 3 to 5: a profile overwrites, it does
         // not keep the tighter of the two.
         c.Thresholds.Set(model::Threshold::MaxParams, 5);
         c.Thresholds.Set(model::Threshold::MaxCBO, 7);
         c.Thresholds.Set(model::Threshold::MaxLCOM, 0.5);
         c.Thresholds.Set(model::Threshold::MaxMethodLines, 30);
         c.Thresholds.Set(model::Threshold::MaxCyclomaticComplexity, 6);
         c.Thresholds.Set(model::Threshold::MaxMethodsPerClass, 15);
         c.Thresholds.Set(model::Threshold::MaxFieldsPerClass, 8);
       }},
      {"legacy",
       [](Config& c) {
         // Sets the same seven thresholds as "strict". Neither names min_duplicate_lines or a
         // rule, so the file's 9 and its large_class: false stand.
         c.Thresholds.Set(model::Threshold::MaxParams, 12);
         c.Thresholds.Set(model::Threshold::MaxCBO, 20);
         c.Thresholds.Set(model::Threshold::MaxLCOM, 0.8);
         c.Thresholds.Set(model::Threshold::MaxMethodLines, 100);
         c.Thresholds.Set(model::Threshold::MaxCyclomaticComplexity, 20);
         c.Thresholds.Set(model::Threshold::MaxMethodsPerClass, 40);
         c.Thresholds.Set(model::Threshold::MaxFieldsPerClass, 20);
       }},
      // Names are compared exactly; anything else changes nothing.
      {"Strict", none},
      {"MVP", none},
      {"", none},
      {"relaxed", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    // A new copy each time, so one profile's changes do not carry over into the next case.
    Config got = *base;
    ApplyProfile(got, c.profile);
    Config want = *base;
    c.want(want);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace corvantis::config
