#include "cmd/root.h"

namespace corvantis::cmd {

void Execute(int, char**) {}

}  // namespace corvantis::cmd
