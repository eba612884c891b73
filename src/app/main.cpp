#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <string_view>

#include "main_form.h"
#include "program.h"
#include "version.h"

namespace {

// The program's own words for --help and --version, so that they read in Russian whether
// Qt's translations are installed or not.
constexpr std::string_view kUsage = "Использование: kestrova [КАТАЛОГ]\n";
constexpr std::string_view kHelp =
    "Каталог видеофайлов на оптических дисках.\n"
    "\n"
    "Ключи:\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию и выйти\n"
    "\n"
    "Аргументы:\n"
    "  КАТАЛОГ        файл каталога (.pkb или .ini) вместо обычного\n";

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string mistake;  // empty when the line is right
  std::string catalog;
};

// "--" ends the options, so that a catalog named "-x.pkb" can be opened.
CommandLine readCommandLine(int argc, char* argv[]) {
  CommandLine line;
  bool options = true;
  int names = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h" || arg == "-?")) {
      line.help = true;
    } else if (options && (arg == "--version" || arg == "-v")) {
      line.version = true;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      if (line.mistake.empty())
        line.mistake = "неизвестный ключ «" + std::string(arg) + "»";
    } else if (++names > 1) {
      if (line.mistake.empty())
        line.mistake = "лишний аргумент «" + std::string(arg) + "»: каталог открывается один";
    } else {
      line.catalog = arg;
    }
  }
  return line;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version answer on the terminal, so they must not need a display.
  if (const CommandLine asked = readCommandLine(argc, argv); asked.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
    return 0;
  } else if (asked.version) {
    std::printf("Кестрова %.*s\n", static_cast<int>(kestrova::kVersion.size()),
                kestrova::kVersion.data());
    return 0;
  }

  // Qt takes its own options (-platform, -style…) out of argv; the rest are the program's.
  QApplication app(argc, argv);
  const CommandLine line = readCommandLine(argc, argv);
  if (!line.mistake.empty()) {
    std::fprintf(stderr, "kestrova: %s\n%.*s", line.mistake.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
  }
  kestrova::setUpApplication(app);
  const QString catalog = line.catalog.empty()
                              ? QString()
                              : QFileInfo(QString::fromLocal8Bit(line.catalog)).absoluteFilePath();

  kestrova::Program program(catalog);
  program.mainForm().show();
  return QApplication::exec();
}
