// How long the desktop program takes to open a big catalog and show its window: the three
// windows are created, the catalog file is read into the tree (through the item model that
// the tree view watches), the main window is shown and painted once. The target is under 2 s
// for 100,000 films.
//
//   bench_gui_startup [FILMS [FILMS_PER_DISC [RUNS]]]   (defaults 100000 4 3)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/ordering.h"
#include "main_form.h"
#include "program.h"
#include "qt_text.h"
#include "store/catalog_store.h"

using namespace kestrova;

namespace {

void writeCatalog(const QString& path, int films, int filmsPerDisc) {
  Catalog catalog;
  for (int i = 0; i < films; ++i) {
    AviInfoData& f = catalog.CurrentData;
    f = {};
    f.DiscName = utf8ToCp1251("Диск ") + std::to_string(i / filmsPerDisc + 1);
    f.Title = utf8ToCp1251("Фильм ") + std::to_string(i + 1);
    f.DiscType = "DVD";
    f.Quality = "DVD Rip";
    f.FileSize = utf8ToCp1251("700 МБ");
    f.Duration = "1:45:0";
    f.FrameSize = "640x272";
    f.FourCC = "XVID";
    f.VideoCodec = "XviD";
    f.VideoBitrate = "900 kbps";
    f.AudioCodec = "MPEG Layer-3";
    f.AudioBitrate = "128 kbps";
    f.Bpp = "0.21";
    catalog.AddToData(f);
  }
  Options options;
  options.AutoSaveCB = false;
  CatalogStore().SaveData(toUtf8(path), catalog, options);
}

void waitUntilShown(QWidget& window) {
  window.show();
  while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  window.repaint();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpApplication(app);
  const QStringList args = QApplication::arguments();
  const int films = args.size() > 1 ? args[1].toInt() : 100000;
  const int perDisc = args.size() > 2 ? std::max(1, args[2].toInt()) : 4;
  const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 3;

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("films.pkb"));
  writeCatalog(path, films, perDisc);

  std::vector<qint64> totals;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    // The same load with no window watching: what the model and the view add is the rest.
    timer.start();
    {
      Catalog bare;
      Options options;
      CatalogStore().LoadData(toUtf8(path), bare, options);
    }
    const qint64 bareLoad = timer.elapsed();

    timer.restart();
    Program program(path);
    const qint64 loaded = timer.elapsed();
    waitUntilShown(program.mainForm());
    const qint64 shown = timer.elapsed();

    // Loading again with the window shown, as "Открыть файл данных" does: the view follows.
    timer.restart();
    program.commands().IntInit(toUtf8(path));
    QApplication::processEvents();
    const qint64 reloaded = timer.elapsed();

    timer.restart();
    tSortTree(program.commands().tree());
    QApplication::processEvents();
    const qint64 sorted = timer.elapsed();

    totals.push_back(shown);
    std::printf(
        "run %d: %zu nodes; load without windows %lld ms; windows + load %lld ms, shown %lld ms; "
        "loaded again while shown %lld ms; name order with the view attached %lld ms\n",
        run + 1, program.commands().tree().count(), static_cast<long long>(bareLoad),
        static_cast<long long>(loaded), static_cast<long long>(shown),
        static_cast<long long>(reloaded), static_cast<long long>(sorted));
  }
  std::sort(totals.begin(), totals.end());
  const qint64 median = totals[totals.size() / 2];
  std::printf(
      "gui_startup: %d films on %d discs opened and shown in %lld ms (median of %d; "
      "target < 2000 ms: %s)\n",
      films, (films + perDisc - 1) / perDisc, static_cast<long long>(median), runs,
      median < 2000 ? "met" : "MISSED");
  return 0;
}
