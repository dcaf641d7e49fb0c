#include <iostream>

#include "cmd/root.h"

int main(int argc, char** argv) { return corvantis::cmd::Run(argc, argv, std::cout, std::cerr); }
