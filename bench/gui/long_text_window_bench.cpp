// Peak memory of the desktop program that opens a catalog whose one film has a title of
// hundreds of mebibytes (a ".pkb" of a few hundred kilobytes), shows its window and selects
// the film, so that the form, the tree and the status bar all show its texts. The window
// runs in a child process of its own (this program re-run); its peak resident memory is the
// rusage of that child. The target: within 3× the text.
//
//   bench_long_text_window_bench [TITLE_MIB]   (default 300)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "long_title_catalog.h"
#include "main_form.h"
#include "program.h"
#include "store/pkb_codec.h"
#include "text/cp1251.h"

using namespace kestrova;

namespace {

int openAndSelect(int argc, char** argv, const char* path) {
  QApplication app(argc, argv);
  setUpApplication(app);
  // The message of a partial load is a modal box: it is read and closed, as a user would.
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget())
      box->close();
  });
  dismiss.start(50);
  Program program(QString::fromUtf8(path));
  MainForm& window = program.mainForm();
  window.show();
  while (!window.windowHandle() || !window.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  CatalogTree& tree = program.commands().tree();
  if (!tree.first() || !tree.first()->firstChild())
    return 1;
  tree.select(tree.first()->firstChild());
  window.repaint();
  QApplication::processEvents();
  // No question on the way out: the bench closes without saving.
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::string(argv[1]) == "--open")
    return openAndSelect(argc, argv, argv[2]);
  const std::size_t titleMiB = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;

  char dirTemplate[] = "/tmp/kestrova-long-window-XXXXXX";
  if (!::mkdtemp(dirTemplate))
    return 1;
  const std::string dir = dirTemplate;
  const std::string catalog = dir + "/films.pkb";
  const double textMiB =
      static_cast<double>(kestrova::bench::writeLongTitleCatalog(catalog, titleMiB << 20)) /
      (1 << 20);

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self.c_str(), self.c_str(), "--open", catalog.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const bool met = WIFEXITED(status) && WEXITSTATUS(status) == 0 && peak <= 3 * textMiB;
  std::printf(
      "long_text_window: a title of %zu MiB (text %.1f MiB) opened, shown and selected: peak "
      "%.1f MiB = %.2f× the text (%s %d); target within 3×: %s\n",
      titleMiB, textMiB, peak, peak / textMiB, WIFEXITED(status) ? "exit" : "signal",
      WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), met ? "met" : "MISSED");
  std::filesystem::remove_all(dir);
  return 0;
}
