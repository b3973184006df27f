// vardello-sim: the headless runner. Everything but this entry lives in vardello_cli.
#include <unistd.h>

#include <exception>
#include <iostream>

#include "cli/runner.h"

int main(int argc, char** argv) {
  try {
    const vardello::SimStreams streams{std::cin, std::cout, std::cerr, isatty(2) == 1};
    return vardello::RunSim(argc, argv, streams);
  } catch (const std::exception& e) {
    std::cerr << "vardello-sim: internal error: " << e.what() << '\n';
    return vardello::kExitFailed;
  }
}
