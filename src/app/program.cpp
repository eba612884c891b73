#include "program.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <QUrl>

#include "app_paths.h"
#include "dialogs/options_form.h"
#include "dialogs/search_form.h"
#include "main_form.h"
#include "pictures.h"
#include "qt_text.h"
#include "store/catalog_store.h"
#include "user_settings.h"
#include "version.h"

namespace kestrova {

void setUpNames() {
  QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(kVersion.data(), kVersion.size()));
}

void setUpApplication(QApplication& app) {
  setUpNames();
  QApplication::setDesktopFileName(QString::fromUtf8(kAppId.data(), kAppId.size()));
  QApplication::setWindowIcon(pictureIcon(QStringLiteral("kestrova")));
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);

  // The program speaks Russian whatever the user's locale; Qt's own texts follow.
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

QString defaultCatalogPath() {
  return startupCatalogPath(fromUtf8(DefaultDataFileName()));
}

QString startCatalogPath() {
  const QString standard = defaultCatalogPath();
  if (QFileInfo::exists(standard))
    return standard;
  // No catalog of the program's own yet: the user works on one elsewhere.
  const QStringList recent = UserSettings::recentCatalogs();
  if (!recent.isEmpty() && QFileInfo(recent.constFirst()).isFile())
    return recent.constFirst();
  return standard;
}

Program::Program(const QString& catalogPath) : commands_(ui_) {
  const QString separator = QLocale::system().decimalPoint();
  commands_.setDecimalSeparator(separator.size() == 1 && separator.at(0).unicode() < 0x80
                                    ? static_cast<char>(separator.at(0).unicode())
                                    : '.');

  // "Помощь" and "Посетить сайт программы" open the manual that ships with the program,
  // where this copy finds it.
  if (const QString manual = shippedDocumentPath(QStringLiteral("manual.html"));
      !manual.isEmpty()) {
    const std::string address = toUtf8(QUrl::fromLocalFile(manual).toString());
    WebSettings::setHomePageAddress(address);
    WebSettings::setHelpForumAddress(address);
  }

  mainForm_ = std::make_unique<MainForm>(commands_, ui_);
  searchForm_ = std::make_unique<SearchForm>(commands_, mainForm_.get());
  optionsForm_ = std::make_unique<OptionsForm>(commands_, mainForm_.get());
  mainForm_->setDialogs(searchForm_.get(), optionsForm_.get());
  QObject::connect(mainForm_.get(), &MainForm::catalogLoaded, optionsForm_.get(),
                   &OptionsForm::refresh);

  // The three windows and the options' defaults exist: now the catalog can be read.
  // A film or a picture given as the catalog is refused, and the default catalog opens.
  mainForm_->IntInit(toUtf8(catalogPath.isEmpty() ? startCatalogPath() : catalogPath),
                     catalogPath.isEmpty() ? std::string() : toUtf8(defaultCatalogPath()));
}

// The dialogs are the main window's Qt children too; members go in reverse order, so they
// are deleted (and leave their parent) before the main window.
Program::~Program() = default;

}  // namespace kestrova
