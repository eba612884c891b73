// The "Добавить диск целиком" dialog with 10,000 files: the time from the start of the scan
// to the review table shown, then sorting the table by a column, checking a row and
// editing a title (which reclassifies every row) with the table sorted.
//
//   bench_scan_dialog_bench [FILES [RUNS]]   (defaults 10000 3)
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/review_model.h"
#include "dialogs/scan_dialog.h"
#include "program.h"
#include "qt_text.h"

using namespace kestrova;

namespace {

// A small AVI header of the common layout; `frames` makes each file a film of its own.
std::string aviBytes(std::uint32_t frames) {
  // Fields that are not written below stay zero. The offsets are fixed positions in the header, so
  // adding or moving a field means recounting those after it.
  std::string b(320, '\0');
  // Stores a value lowest byte first, as RIFF wants: 640 (0x280) becomes 80 02 00 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b.replace(0, 4, "RIFF");
  // The size the header claims, not the 320 bytes really written. It grows with the frame count,
  // so the files claim different sizes: 1000 frames give 8,000,000.
  put32(4, 1000000 + frames * 7000);
  b.replace(8, 4, "AVI ");
  put32(28, 56);
  // Microseconds per frame: 40000 is 25 frames a second, so 1000 frames last 40 seconds.
  put32(32, 40000);
  put32(48, frames);
  // Seven widths from 640 to 736 in steps of 16: for 1000 frames, 1000 % 7 = 6 and 640 + 96 = 736.
  put32(64, 640 + frames % 7 * 16);
  put32(68, 272);
  put32(92, 116);
  b.replace(108, 8, "vidsXVID");
  b.replace(188, 4, "XVID");
  put32(228, 56);
  b[296] = 0x55;
  put32(304, 16000);
  return b;
}

// Puts 100 files in a folder, so 10,000 files fill "season 0" to "season 99". The frame count 1000
// + i differs from file to file, and with it the header.
void writeDisc(const std::filesystem::path& root, int files) {
  for (int i = 0; i < files; ++i) {
    const auto folder = root / ("season " + std::to_string(i / 100));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("episode " + std::to_string(i) + ".avi"), std::ios::binary)
        << aviBytes(1000 + static_cast<std::uint32_t>(i));
  }
}

// Answers nothing and shows nothing: the benchmark never files.
class SilentUi : public UserInterface {
 public:
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  void showInfo(const std::string&) override {}
  // The one answer that leaves a trace: errors go to stderr, apart from the timings on stdout.
  void showError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  std::optional<std::string> chooseAviFile() override { return std::nullopt; }
  std::optional<std::string> chooseCatalogFile() override { return std::nullopt; }
  std::optional<std::string> chooseReportFile(int, const std::string&) override {
    return std::nullopt;
  }
  void openUrl(const std::string&) override {}
};

// Milliseconds since the caller last started the timer, taken after a forced repaint and the
// queued events, so the drawing that a step causes is counted in that step. The timer is not
// restarted here; callers do that before the next step.
double settle(QElapsedTimer& timer, QWidget& window) {
  window.repaint();
  QApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must come before QApplication, which picks its platform plugin when constructed. A platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpApplication(app);
  const QStringList args = QApplication::arguments();
  const int files = args.size() > 1 ? args[1].toInt() : 10000;
  // At least one run, since the median below reads an element of the list of times.
  const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;

  // Declared before the program, so it is destroyed after it and the folder is removed last.
  QTemporaryDir dir;
  const std::filesystem::path disc = toUtf8(dir.filePath(QStringLiteral("DISC")));
  writeDisc(disc, files);
  Program program(dir.filePath(QStringLiteral("films.pkb")));
  SilentUi ui;

  std::vector<double> reviews;
  for (int run = 0; run < runs; ++run) {
    // A new dialog for each run, over the same program and the same files.
    ScanDialog dialog(program.commands(), ui);
    dialog.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    dialog.startScan(QString::fromStdString(disc.string()));
    // The dialog is shown without exec(), so events are processed by hand until the review model
    // exists, which marks the end of the scan.
    while (!dialog.reviewModel())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double shown = settle(timer, dialog);
    reviews.push_back(shown);

    auto* table = dialog.findChild<QTableView*>(QStringLiteral("ScanTable"));
    ReviewModel& model = *dialog.reviewModel();
    timer.restart();
    table->sortByColumn(ReviewModel::Size, Qt::DescendingOrder);
    const double bySize = settle(timer, dialog);
    timer.restart();
    table->sortByColumn(ReviewModel::Title, Qt::AscendingOrder);
    const double byTitle = settle(timer, dialog);
    timer.restart();
    // Row files / 2 is a row in the middle, 5000 of 10,000. The check box belongs to the title
    // column, so the role alone tells this call from the title edit below.
    model.setData(model.index(files / 2, ReviewModel::Title), Qt::Unchecked, Qt::CheckStateRole);
    const double check = settle(timer, dialog);
    // Sorted before the timer restarts, so the call itself is not part of the edit's time.
    table->sortByColumn(ReviewModel::State, Qt::AscendingOrder);
    timer.restart();
    model.setData(model.index(files / 2, ReviewModel::Title), QStringLiteral("Другое название"));
    const double edit = settle(timer, dialog);

    std::printf(
        "run %d: %d files; scan to review shown %.0f ms; sort by size %.1f ms, by title %.1f "
        "ms; a check %.1f ms; a title edit (sorted by state) %.1f ms\n",
        run + 1, model.rowCount(), shown, bySize, byTitle, check, edit);
  }
  // The median is the middle of the sorted times: index 1 of 3 runs, and the upper of the two
  // middle ones for an even number.
  std::sort(reviews.begin(), reviews.end());
  std::printf("median scan to review shown: %.0f ms for %d files\n", reviews[reviews.size() / 2],
              files);
  return 0;
}
