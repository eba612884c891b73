// kestrova-cli stats [--json] CATALOG: the catalog's figures, as the statistics dialog shows
// them.

#include <algorithm>
#include <cmath>
#include <ostream>

#include "catalog_cli.h"
#include "stats/catalog_stats.h"
#include "stats/figure_text.h"
#include "terminal_ui.h"
#include "text/cp1251.h"
#include "text/json.h"

namespace kestrova::cli {
namespace {

// Sums of sizes carry binary noise (5736.370000000001); the texts they came from had two
// decimals at most.
double mb(double value) {
  // 5736.370000000001 becomes 573637 after scaling and rounding, then 5736.37.
  return std::round(value * 100) / 100;
}

// For the text output only; the JSON keeps an empty name empty, so that a reader can tell it from
// a real one.
std::string nameOf(const Tally& t) {
  return t.name.empty() ? std::string("(не указано)") : printable(t.name);
}

// Writes one named array into the object the caller has open. Groups without films are kept here,
// though the text output may skip them.
void writeTallies(JsonWriter& j, std::string_view key, const auto& tallies) {
  j.key(key).beginArray();
  for (const Tally& t : tallies) {
    j.beginObject()
        .member("name", cp1251ToUtf8(t.name))
        .member("discs", t.discs)
        .member("films", t.films)
        .member("sizeMb", mb(t.sizeMb))
        .endObject();
  }
  j.endArray();
}

// Serves both the full list of fills and the overfull one. The fraction goes out as a ratio,
// unrounded, where the text output shows it as a percentage.
void writeFill(JsonWriter& j, std::string_view key, const std::vector<DiscFill>& fills) {
  j.key(key).beginArray();
  for (const DiscFill& f : fills) {
    j.beginObject()
        .member("disc", cp1251ToUtf8(f.disc->text()))
        .member("type", cp1251ToUtf8(f.type))
        .member("usedMb", mb(f.usedMb))
        .member("capacityMb", f.capacityMb)
        .member("fraction", f.fraction())
        .endObject();
  }
  j.endArray();
}

// Writes one object: the totals, then the tallies, then the disc fill. The helpers add their keys
// to the object opened here, so they must run before it is closed at the end.
void writeJson(const CatalogStats& s, std::ostream& out) {
  JsonWriter j(out);
  j.beginObject()
      .member("discs", s.discs)
      .member("films", s.films)
      .member("sizeMb", mb(s.sizeMb))
      .member("sizeGb", std::round(s.sizeGb() * 1000) / 1000)
      .member("seconds", s.seconds)
      .member("filmsWithoutSize", s.filmsWithoutSize)
      .member("filmsWithoutDuration", s.filmsWithoutDuration);
  writeTallies(j, "byDiscType", s.byDiscType);
  writeTallies(j, "byQuality", s.byQuality);
  writeTallies(j, "byVideoCodec", s.byVideoCodec);
  writeTallies(j, "byAudioCodec", s.byAudioCodec);
  writeTallies(j, "byResolution", s.byResolution);
  writeTallies(j, "byDecade", s.byDecade);
  writeTallies(j, "byGenre", s.byGenre);
  writeFill(j, "discFill", s.fill);
  writeFill(j, "overfull", s.overfull);
  // The array holds bare counts; a count's position is its bin, in the order writeText labels
  // them, the last being discs over 100 %.
  j.member("discsOfUnknownType", s.discsOfUnknownType).key("fillHistogram").beginArray();
  for (int count : s.fillHistogram)
    j.value(count);
  j.endArray().endObject();
  out << "\n";
}

// Writes the same figures for a reader, with `sep` as the decimal separator. Lines and sections
// that would say nothing are left out, so the set of lines depends on the catalog.
void writeText(const CatalogStats& s, char sep, std::ostream& out) {
  out << "Дисков: " << s.discs << ", фильмов: " << s.films << "\n";
  out << "Общий объём: " << formatFixed(s.sizeGb(), 2, sep) << " ГБ\n";
  out << "Общее время: " << formatPlayingTime(s.seconds) << "\n";
  if (s.filmsWithoutSize > 0)
    out << "Фильмов без размера: " << s.filmsWithoutSize << "\n";
  if (s.filmsWithoutDuration > 0)
    out << "Фильмов без продолжительности: " << s.filmsWithoutDuration << "\n";

  // With `skipEmpty`, groups that have no films are passed over; the heading is printed even if no
  // group follows it.
  const auto section = [&](std::string_view heading, const auto& tallies, bool skipEmpty) {
    out << "\n" << heading << ":\n";
    for (const Tally& t : tallies) {
      if (skipEmpty && t.films == 0)
        continue;
      // Tallies are kept in megabytes and shown in units of 1024 of them: 4700 is printed as 4.59
      // when the separator is a point.
      out << "  " << nameOf(t) << " — дисков " << t.discs << ", фильмов " << t.films << ", "
          << formatFixed(t.sizeMb / 1024, 2, sep) << " ГБ\n";
    }
  };
  section("По типу диска", s.byDiscType, false);
  section("По качеству", s.byQuality, false);
  section("По видео кодеку", s.byVideoCodec, false);
  section("По аудио кодеку", s.byAudioCodec, false);
  section("По разрешению", s.byResolution, true);
  // Catalogs whose films have no year or genre are spared a line of "(не указано)".
  const auto anyNamed = [](const std::vector<Tally>& tallies) {
    // One named group is enough to show the section, and then the unnamed group is listed in it as
    // well.
    return std::any_of(tallies.begin(), tallies.end(),
                       [](const Tally& t) { return !t.name.empty(); });
  };
  if (anyNamed(s.byDecade))
    section("По десятилетиям", s.byDecade, false);
  if (anyNamed(s.byGenre))
    section("По жанрам", s.byGenre, false);

  out << "\nЗаполнение дисков (" << s.fill.size() << " с известной ёмкостью";
  if (s.discsOfUnknownType > 0)
    out << ", " << s.discsOfUnknownType << " неизвестного типа";
  out << "):\n";
  // Each bin but the last is labelled as ten points wide, so bin 3 reads "30–40 %"; the last one
  // has no upper bound. The labels rely on the bins being filled to the same scale.
  for (std::size_t bin = 0; bin < kFillBins; ++bin) {
    out << "  "
        << (bin + 1 < kFillBins
                ? std::to_string(bin * 10) + "–" + std::to_string(bin * 10 + 10) + " %"
                : std::string("больше 100 %"))
        << ": " << s.fillHistogram[bin] << "\n";
  }
  if (!s.overfull.empty()) {
    out << "\nПереполненные диски (размеры фильмов, вероятно, неверны):\n";
    for (const DiscFill& f : s.overfull) {
      // The fraction is scaled for display: 1.05 is shown as 105 % with one decimal.
      out << "  «" << printable(f.disc->text()) << "» (" << printable(f.type)
          << "): " << formatFixed(f.usedMb, 2, sep) << " МБ при ёмкости "
          << formatFixed(f.capacityMb, 2, sep) << " МБ, " << formatFixed(f.fraction() * 100, 1, sep)
          << " %\n";
    }
  }
}

}  // namespace

// Opens the catalog for reading, computes the figures once and hands them to one of the two
// writers, so both formats rest on the same numbers.
int runStats(const ParsedArgs& args, CliIo& io) {
  if (args.names.size() != 1)
    return usageError(io, kOneCatalog);
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openForReading(args.names[0], session, io); status != kExitOk)
    return status;
  // The fill entries point to disc nodes, whose names are read only while printing, so the session
  // must stay alive and its tree unchanged until then.
  const CatalogStats stats = computeStats(session.catalog().tree());
  if (args.has("--json")) {
    // Takes no separator: the locale's choice applies to the text output alone.
    writeJson(stats, io.out);
  } else {
    writeText(stats, localeDecimalSeparator(), io.out);
  }
  return finish(session);
}

}  // namespace kestrova::cli
