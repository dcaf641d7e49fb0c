#include "cmd/commands.h"

namespace corvantis::cmd {

void runCatalog() {}

}  // namespace corvantis::cmd
