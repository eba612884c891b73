#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include "main_form.h"
#include "program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  kestrova::setUpApplication(app);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Каталог видеофайлов на оптических дисках."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("CATALOG"),
                               QStringLiteral("Файл каталога (.pkb или .ini) вместо обычного."),
                               QStringLiteral("[CATALOG]"));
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
