#include <unistd.h>

#include <clocale>
#include <exception>
#include <iostream>

#include "subcommands.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  kestrova::cli::Args args(argv + 1, argv + argc);
  kestrova::cli::CliIo io{std::cout, std::cerr, std::cin,
                          isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1};
  try {
    return kestrova::cli::runCli(args, io);
  } catch (const std::exception& e) {
    std::cerr << "kestrova-cli: " << e.what() << "\n";
    return kestrova::cli::kExitFailure;
  }
}
