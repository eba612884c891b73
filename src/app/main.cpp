#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstring>

#include "main_form.h"
#include "program.h"

namespace {

void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Каталог видеофайлов на оптических дисках."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("CATALOG"),
                               QStringLiteral("Файл каталога (.pkb или .ini) вместо обычного."),
                               QStringLiteral("[CATALOG]"));
}

// --help and --version answer on the terminal, so they must not need a display.
bool onlyAsksForText(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0)
      return false;
    for (const char* option : {"--help", "-h", "-?", "--help-all", "--version", "-v"}) {
      if (std::strcmp(argv[i], option) == 0)
        return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (onlyAsksForText(argc, argv)) {
    QCoreApplication core(argc, argv);
    kestrova::setUpNames();
    QCommandLineParser parser;
    describe(parser);
    parser.process(core);  // prints and exits
    return 0;
  }

  QApplication app(argc, argv);
  kestrova::setUpApplication(app);
  QCommandLineParser parser;
  describe(parser);
  parser.process(app);
  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() > 1) {
    parser.showHelp(2);
  }
  const QString catalog =
      arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).absoluteFilePath();

  kestrova::Program program(catalog);
  program.mainForm().show();
  return QApplication::exec();
}
