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
#include <vector>

#include "cli_io.h"
#include "probe/film_probe.h"
#include "probe_output.h"
#include "text/cp1251.h"
#include "text/utf8_repair.h"

namespace kestrova::cli {
namespace {

constexpr std::string_view kUsage = "kestrova-cli probe [--json] ФАЙЛ…";

// The file fields of the main window, in the order FileTexts keeps them.
constexpr std::string_view kLabels[] = {
    "Название:",    "Размер файла:",  "Продолжительность:", "Разрешение:",    "Декодер (FourCC):",
    "Видео кодек:", "Битрейт видео:", "Аудио кодек:",       "Битрейт аудио:", "Бит/пиксель:",
};

std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Windows-1251 text for the terminal, its control characters (0x98 is U+0098) as "?".
std::string printable(std::string cp1251) {
  for (char& c : cp1251) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == 0x98)
      c = '?';
  }
  return cp1251ToUtf8(cp1251);
}

std::string printablePath(const std::string& path) {
  std::string out = replaceInvalidUtf8(path);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = '?';
  }
  return out;
}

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

int usageError(CliIo& io, std::string_view message) {
  io.err << "kestrova-cli probe: " << message << "\nИспользование: " << kUsage << "\n";
  return kExitUsage;
}

}  // namespace

std::string probeText(const std::string& path, const FileTexts& t) {
  const std::string* texts[] = {&t.Title,        &t.FileSize,   &t.Duration,     &t.FrameSize,
                                &t.FourCC,       &t.VideoCodec, &t.VideoBitrate, &t.AudioCodec,
                                &t.AudioBitrate, &t.Bpp};
  std::size_t width = 0;
  for (auto label : kLabels)
    width = std::max(width, characterCount(label));
  std::string out = printablePath(path) + "\n";
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    out += "  ";
    out += kLabels[i];
    out.append(width + 1 - characterCount(kLabels[i]), ' ');
    out += printable(*texts[i]);
    out += "\n";
  }
  return out;
}

char decimalSeparatorOf(const char* localeDecimalPoint) {
  const std::string sep = utf8ToCp1251(localeDecimalPoint ? localeDecimalPoint : "", '\0');
  return sep.size() == 1 && sep[0] != '\0' ? sep[0] : '.';
}

int runProbe(const Args& args, CliIo& io) {
  bool json = false;
  bool options = true;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--json") {
      json = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return usageError(io, "неизвестный ключ «" + replaceInvalidUtf8(a) + "»");
    } else {
      files.push_back(a);
    }
  }
  if (files.empty())
    return usageError(io, "не указан ни один файл");

  const char separator = decimalSeparatorOf(std::localeconv()->decimal_point);
  bool allProbed = true;
  bool first = true;
  probeInOrder(files, separator, [&](std::size_t i, const ProbeResult& result) {
    const std::string& file = files[i];
    allProbed = allProbed && result.ok();
    if (json) {
      io.out << probeJson(file, result) << "\n";
    } else if (result.ok()) {
      io.out << (first ? "" : "\n") << probeText(file, result.texts);
      first = false;
    } else if (result.status == ProbeResult::Status::Unreadable ||
               result.status == ProbeResult::Status::NotAFilm) {
      io.err << "kestrova-cli probe: " << probeFailureMessage(result, printablePath(file)) << "\n";
    } else {
      io.err << "kestrova-cli probe: " << printablePath(file) << ": "
             << probeFailureMessage(result, file) << "\n";
    }
  });
  io.out.flush();
  return allProbed ? kExitOk : kExitFailure;
}

}  // namespace kestrova::cli
