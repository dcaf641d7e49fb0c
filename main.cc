#include "cmd/root.h"

int main(int argc, char** argv) {
  corvantis::cmd::Execute(argc, argv);
  return 0;
}
