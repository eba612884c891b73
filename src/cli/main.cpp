#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "subcommands.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  kestrova::cli::Args args(argv + 1, argv + argc);
  kestrova::cli::CliIo io{std::cout, std::cerr, std::cin,
                          isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1};
  io.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  int status = kestrova::cli::kExitFailure;
  try {
    status = kestrova::cli::runCli(args, io);
  } catch (const std::exception& e) {
    kestrova::cli::complain(io) << e.what() << "\n";
  }
  // Output that did not reach its file (a full disk, a closed pipe) is a failure, never
  // a success: a script would take a cut list for the whole catalog.
  errno = 0;
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    kestrova::cli::complain(io) << "не удалось записать в стандартный вывод"
                                << (err ? std::string(": ") + std::strerror(err) : std::string())
                                << "\n";
    status = kestrova::cli::kExitFailure;
  }
  std::cerr.flush();
  if (!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr))
    status = kestrova::cli::kExitFailure;
  return status;
}
