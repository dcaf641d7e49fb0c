/*
 * Hands the arguments and the standard streams to cmd::Run and exits with its result.
 */
#include <iostream>

#include "server/cmd/root.h"

int main(int argc, char** argv) { return corvantis::server::cmd::Run(argc, argv, std::cout, std::cerr); }
