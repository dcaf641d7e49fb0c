// In-source suppressions applied to one file's findings. A file's
// suppressions are resolved to rules once, silence the findings whose lines
// they cover, and remember whether they silenced anything, so that the ones
// that never did can be reported after the cross-file duplicate search.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "internal/ast/model.h"
#include "internal/config/config.h"
#include "internal/model/finding.h"

namespace corvantis::engine {

class Suppressions {
 public:
  Suppressions() = default;
  /// Takes the suppressions of file; each one that cannot be read or names
  /// an unknown rule adds a line to warnings.
  Suppressions(std::string file, std::vector<ast::Suppression> list, std::vector<std::string>& warnings);

  bool empty() const { return entries_.empty(); }

  /// Whether a finding of check over lines first to last is silenced; the
  /// suppressions that silence it count as used.
  bool Silences(model::Check check, int64_t first, int64_t last);

  /// Moves the silenced findings of findings to silenced, keeping order.
  void Apply(std::vector<model::Violation>& findings, std::vector<model::Violation>& silenced);

  /// One finding for each suppression that silenced nothing and names a rule
  /// that is switched on (or every rule), in the class whose lines hold it.
  void ReportUnused(const ast::CompilationUnit& unit, const config::Rules& on,
                    std::vector<model::Violation>& out) const;

 private:
  struct entry {
    ast::Suppression source;
    std::vector<model::Check> checks;  // empty: every rule
    bool readable = true;              // false: it silences nothing and was warned about
    bool used = false;
  };
  std::string file_;
  std::vector<entry> entries_;
};

/// Silences every duplicate finding whose copy, here or in its other file,
/// lies under a suppression of the duplicate rule; by file path.
void ApplyToDuplicates(std::vector<model::Violation>& duplicates, std::vector<model::Violation>& silenced,
                       const std::function<Suppressions*(const std::string&)>& of);

}  // namespace corvantis::engine
