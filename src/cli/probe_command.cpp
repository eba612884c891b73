#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "argument_check.h"
#include "catalog/film_fields.h"
#include "cli_io.h"
#include "probe/film_probe.h"
#include "probe_output.h"
#include "terminal_text.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace kestrova::cli {
namespace {

// Probes the files on a few threads and hands each result to `show` in the order of the
// files, as soon as it and every earlier one are done: a film of another container costs
// far more CPU than an AVI header, and the output keeps its order all the same.
void probeInOrder(const std::vector<std::string>& files, char separator,
                  const std::function<void(std::size_t, const ProbeResult&)>& show) {
  std::vector<std::optional<ProbeResult>> results(files.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      ProbeResult r = probeFilm(files[i], separator);
      const std::lock_guard lock(mutex);
      results[i] = std::move(r);
      ready.notify_one();
    }
  };
  const unsigned threads = static_cast<unsigned>(
      std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u), files.size()));
  std::vector<std::jthread> helpers;
  for (unsigned t = 0; t < threads; ++t)
    helpers.emplace_back(work);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return results[i].has_value(); });
    const ProbeResult r = std::move(*results[i]);
    results[i].reset();
    lock.unlock();
    show(i, r);
  }
}

}  // namespace

std::string probeText(const std::string& path, const FileTexts& t, const AboutTexts& about) {
  // The file fields under the main window's labels, then what is known about the film, the
  // fields that hold a text only.
  std::vector<std::pair<std::string_view, const CompactText*>> rows;
  for (const FilmField* f : kFileTextFields)
    rows.emplace_back(f->caption, &(t.*f->fileText));
  for (const FilmField* f : kAboutTextFields) {
    if (!(about.*f->aboutText).empty())
      rows.emplace_back(f->caption, &(about.*f->aboutText));
  }
  std::size_t width = 0;
  for (const auto& [caption, text] : rows)
    width = std::max(width, utf8Length(caption));
  std::string out = terminalText(path) + "\n";
  for (const auto& [caption, text] : rows) {
    out += "  ";
    out += caption;
    out.append(width + 1 - utf8Length(caption), ' ');
    out += printable(*text);
    out += "\n";
  }
  return out;
}

char decimalSeparatorOf(const char* localeDecimalPoint) {
  const std::string sep = utf8ToCp1251(localeDecimalPoint ? localeDecimalPoint : "", '\0');
  return sep.size() == 1 && sep[0] != '\0' ? sep[0] : '.';
}

int runProbe(const ParsedArgs& args, CliIo& io) {
  const bool json = args.has("--json");
  const std::vector<std::string>& files = args.names;
  if (files.empty())
    return usageError(io, "не указан ни один файл");

  // Texts for people follow the locale, as the window's do; JSON is for programs, and a
  // program reads the same number under every locale.
  const char separator = json ? '.' : decimalSeparatorOf(std::localeconv()->decimal_point);
  bool allProbed = true;
  bool first = true;
  probeInOrder(files, separator, [&](std::size_t i, const ProbeResult& result) {
    const std::string& file = files[i];
    allProbed = allProbed && result.ok();
    if (json) {
      io.out << probeJson(file, result) << "\n";
    } else if (result.ok()) {
      io.out << (first ? "" : "\n") << probeText(file, result.texts, result.about);
      first = false;
    } else if (result.status == ProbeResult::Status::Unreadable ||
               result.status == ProbeResult::Status::NotAFilm) {
      complain(io) << probeFailureMessage(result, terminalText(file)) << "\n";
    } else {
      complain(io) << terminalText(file) << ": " << probeFailureMessage(result, file) << "\n";
    }
  });
  io.out.flush();
  return allProbed ? kExitOk : kExitFailure;
}

}  // namespace kestrova::cli
