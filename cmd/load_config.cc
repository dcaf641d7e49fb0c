#include "cmd/commands.h"

namespace corvantis::cmd {

Options& options() {
  static Options store;
  return store;
}

Result<config::Config> loadConfig() { return config::Config{}; }

}  // namespace corvantis::cmd
