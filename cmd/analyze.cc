#include <iostream>
#include <string_view>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "cmd/diagram.h"
#include "internal/cli/style.h"
#include "internal/report/console.h"
#include "internal/report/html.h"
#include "internal/report/json.h"
#include "internal/report/txt.h"
#include "internal/uml/mermaid.h"

namespace corvantis::cmd {

namespace {

// --metrics basic leaves out the checks that are slow or noisy on large code.
void applyMetrics(config::Config& cfg, std::string_view metrics) {
  if (metrics != "basic") return;
  cfg.Rules.LargeClass = false;
  cfg.Rules.DuplicateCode = false;
  cfg.Rules.UnusedVariables = false;
}

void applyAIOptions(config::Config& cfg, const Options& opts) {
  if (!opts.aiProvider.empty()) {
    cfg.AI.Enabled = true;
    cfg.AI.Provider = opts.aiProvider;
  }
  if (!opts.aiModel.empty()) cfg.AI.Model = opts.aiModel;
  if (!opts.aiKey.empty()) cfg.AI.APIKey = opts.aiKey;
}

struct Job {
  const engine::Result& result;
  const std::string& dir;
};

Status writeConsole(const Job& out) {
  report::WriteConsole(std::cout, out.result.Analysis);
  std::cout.flush();
  return {};
}

Status writeJSON(const Job& out) { return report::WriteJSON(out.dir, out.result.Analysis); }

Status writeTXT(const Job& out) { return report::WriteTXT(out.dir, out.result.Analysis); }

Status writeHTML(const Job& out) {
  const auto& r = out.result;
  auto diagrams = uml::MermaidGenerator(*r.Project, r.Relations, r.Analysis.ClassStats, false).Generate();
  return report::WriteHTML(out.dir, r.Analysis, diagrams["classes"]);
}

// Within analyze there is no --split-packages: always the single classes.mmd.
Status writeMermaidFormat(const Job& out) { return writeMermaid(out.result, out.dir, false); }

Status writeDotFormat(const Job& out) { return writeDot(out.result, out.dir); }

// The --format entries, compared in lower case; anything else is ignored.
struct Format {
  std::string_view name;
  std::string_view label;  // in "Error writing <label>: ..."
  Status (*write)(const Job&);
};

constexpr Format kFormats[] = {
    {"console", "console", writeConsole},  {"json", "JSON", writeJSON},
    {"txt", "TXT", writeTXT},              {"html", "HTML", writeHTML},
    {"mermaid", "Mermaid", writeMermaidFormat}, {"dot", "DOT", writeDotFormat},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

Status runAnalyze(const std::vector<std::string>& args) {
  auto cfg = loadConfig();
  if (!cfg) return std::unexpected(cfg.error());
  const Options& opts = options();
  applyMetrics(*cfg, opts.metrics);
  applyFilters(*cfg);
  applyAIOptions(*cfg, opts);
  auto result = runEngine(*cfg, args);
  if (!result) return std::unexpected(result.error());

  if (!result->Errors.empty()) {
    std::cerr << cli::Warning(fmt::format("Parse warnings in {} file(s)", result->Errors.size())) << '\n';
  }

  const Job out{*result, cfg->Output.OutputDir};
  for (const auto& entry : opts.format) {
    std::string name = lower(entry);
    for (const auto& format : kFormats) {
      if (format.name != name) continue;
      if (auto s = format.write(out); !s) {
        std::cerr << fmt::format("Error writing {}: {}\n", format.label, s.error().message);
      }
    }
  }

  if (!opts.apiURL.empty() && !opts.apiToken.empty()) {
    if (auto s = pushToAPI(*result); !s) {
      std::cerr << cli::Warning("Failed to push results to API:") << ' ' << cli::Muted(s.error().message) << '\n';
    } else {
      std::cerr << cli::Success("Results pushed to your Corvantis profile") << '\n';
    }
  }
  return {};
}

}  // namespace corvantis::cmd
