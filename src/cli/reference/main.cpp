// kestrova_cli_reference: writes the man page and the bash completion of kestrova-cli from
// its table of subcommands, at build time.
//   kestrova_cli_reference man TEMPLATE VERSION DATE OUT
//   kestrova_cli_reference bash OUT

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "bash_completion.h"
#include "man_page.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "kestrova_cli_reference: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "man" && argc == 6) {
      std::ifstream in(argv[2], std::ios::binary);
      if (!in) {
        std::cerr << "kestrova_cli_reference: cannot read " << argv[2] << "\n";
        return 1;
      }
      const std::string page{std::istreambuf_iterator<char>(in), {}};
      return writeFile(argv[5], kestrova::cli::manPage(page, argv[3], argv[4])) ? 0 : 1;
    }
    if (mode == "bash" && argc == 3)
      return writeFile(argv[2], kestrova::cli::bashCompletion()) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kestrova_cli_reference: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: kestrova_cli_reference man TEMPLATE VERSION DATE OUT\n"
               "       kestrova_cli_reference bash OUT\n";
  return 2;
}
