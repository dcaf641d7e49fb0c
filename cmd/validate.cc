#include "cmd/commands.h"

namespace corvantis::cmd {

Status runValidate(const std::vector<std::string>&) {
  auto cfg = loadConfig();
  if (!cfg) return std::unexpected(cfg.error());
  return Fail("the analysis is not built yet");
}

}  // namespace corvantis::cmd
