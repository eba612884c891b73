#include "reports/browse_page.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/film_fields.h"
#include "stats/catalog_stats.h"
#include "stats/figure_text.h"
#include "stats/film_figures.h"
#include "store/frame_store.h"
#include "text/cp1251.h"

// kBrowsePageCss and kBrowsePageJs: browse_page.css and browse_page.js, embedded at build
// time.
#include "browse_page_parts.h"

// The page carries the films as data (JSON in a script element that is never run) and
// shows them in a table of the rows in view, built as the user scrolls: a browser lays out
// a table of 100,000 real rows in many seconds, and a few dozen in no time. Catalog texts
// reach the page only as JSON strings and reach the table only through textContent, so no
// text can become markup.
//
// A film's frames ride in a data block of their own (a script element of type text/plain,
// which the browser neither runs nor parses), as data: URIs separated by spaces. The page
// reads a block only when the film's row comes into view or its frames are asked for, so
// films without frames, and the opening of the page, cost what they did before. A film's
// poster rides the same way, in a block of its own.

namespace kestrova {
namespace {

constexpr char kPageSeparator = ',';  // the page is Russian: 2,73 ГБ

bool isControl(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == 0x98;
}

// What each Windows-1251 byte becomes: its UTF-8, with the characters of markup as
// entities (for the counts in the page's HTML) or as \u escapes (inside the JSON, where
// "<" must not be able to end the script element), and control characters (which no
// catalog text should hold) as "?", as everywhere else the program shows them.
using ByteTable = std::array<std::string, 256>;

ByteTable makeTable(bool json) {
  static const char* const hex = "0123456789abcdef";
  ByteTable t;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    std::string mapped;
    if (isControl(static_cast<unsigned char>(b))) {
      mapped = '?';
    } else if (json && (c == '<' || c == '>' || c == '&' || c == '\'')) {
      mapped = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 15]};
    } else if (json && (c == '"' || c == '\\')) {
      mapped = {'\\', c};
    } else if (!json && c == '&') {
      mapped = "&amp;";
    } else if (!json && c == '<') {
      mapped = "&lt;";
    } else if (!json && c == '>') {
      mapped = "&gt;";
    } else if (!json && c == '"') {
      mapped = "&quot;";
    } else if (!json && c == '\'') {
      mapped = "&#39;";
    } else {
      mapped = cp1251ToUtf8(std::string_view(&c, 1));
    }
    t[b] = std::move(mapped);
  }
  return t;
}

void appendMapped(std::string& out, std::string_view cp1251, const ByteTable& table) {
  for (const char c : cp1251)
    out += table[static_cast<unsigned char>(c)];
}

void appendHtml(std::string& out, std::string_view cp1251) {
  static const ByteTable table = makeTable(false);
  appendMapped(out, cp1251, table);
}

void appendJsonString(std::string& out, std::string_view cp1251) {
  static const ByteTable table = makeTable(true);
  out += '"';
  appendMapped(out, cp1251, table);
  out += '"';
}

template <typename Number>
void appendJsonNumber(std::string& out, const std::optional<Number>& value) {
  if (!value) {
    out += "null";
  } else if (static_cast<double>(*value) ==
             static_cast<double>(static_cast<std::int64_t>(*value))) {
    out += std::to_string(static_cast<std::int64_t>(*value));
  } else {
    out += formatFixed(static_cast<double>(*value), 3, '.');
  }
}

// The columns of the page's table of films, in order: the disc's name, then film fields
// headed by their labels. A column sorted by number carries that number in the film's data
// right after its text.
struct PageColumn {
  CompactText AviInfoData::*member;  // nullptr: the disc's name
  std::string_view headClass;
  std::optional<double> (*value)(const FilmFigures&);  // nullptr: sorted by its text
};

template <typename Number>
std::optional<double> asDouble(const std::optional<Number>& n) {
  return n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
}

const PageColumn kColumns[] = {
    {nullptr, "col-disc", nullptr},
    {&AviInfoData::Title, "col-title", nullptr},
    {&AviInfoData::Quality, "", nullptr},
    {&AviInfoData::FileSize, "n", [](const FilmFigures& f) { return f.sizeMb; }},
    {&AviInfoData::Duration, "n", [](const FilmFigures& f) { return asDouble(f.seconds); }},
    {&AviInfoData::FrameSize, "n",
     [](const FilmFigures& f) {
       return f.frame ? std::optional<double>(
                            static_cast<double>(std::int64_t{f.frame->width} * f.frame->height))
                      : std::nullopt;
     }},
    {&AviInfoData::VideoCodec, "", nullptr},
    {&AviInfoData::VideoBitrate, "n", [](const FilmFigures& f) { return asDouble(f.videoKbps); }},
    {&AviInfoData::AudioCodec, "", nullptr},
    {&AviInfoData::AudioBitrate, "n", [](const FilmFigures& f) { return asDouble(f.audioKbps); }},
};

// Of the film's description, the long texts are on its card only; the others have columns
// as well, and of those these sort by the number they begin with.
constexpr std::string_view kCardOnly[] = {"OriginalTitle", "Plot", "Notes"};
constexpr std::string_view kSortedByNumber[] = {"Year", "Rating"};

template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A text of the film's description that some film of the catalog has: only those reach the
// page, so a catalog without any is shown as it was before films had one.
struct AboutOnPage {
  const FilmField* field;
  bool column;  // a column of the table, not only a line of the card
  bool numbered;
};

std::vector<AboutOnPage> aboutOnPage(const CatalogTree& tree) {
  std::array<bool, kAboutTextCount> present{};
  for (const Node* n = tree.first(); n; n = n->next()) {
    if (const AviInfoData* film = n->record()) {
      for (std::size_t i = 0; i < kAboutTextCount; ++i)
        present[i] = present[i] || !kAboutTextFields[i]->text(*film).empty();
    }
  }
  std::vector<AboutOnPage> shown;
  for (std::size_t i = 0; i < kAboutTextCount; ++i) {
    const FilmField& f = *kAboutTextFields[i];
    if (present[i])
      shown.push_back({&f, !among(kCardOnly, f.name), among(kSortedByNumber, f.name)});
  }
  return shown;
}

// The number a text begins with, blanks aside: "1979", "7,8", "8.1/10"; none when it
// begins with none.
std::optional<double> leadingNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  double value = 0;
  std::size_t digits = 0, at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 15; ++at, ++digits)
    value = value * 10 + (text[at] - '0');
  if (digits == 0)
    return std::nullopt;
  if (at + 1 < text.size() && (text[at] == '.' || text[at] == ',')) {
    double scale = 0.1;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9' && scale > 1e-9; ++at) {
      value += (text[at] - '0') * scale;
      scale /= 10;
    }
  }
  return value;
}

// One film: its disc's position, then each column's text and, for one sorted by number,
// that number; then the texts of its description on the page, each followed by its number
// when its column sorts by one.
void appendFilm(std::string& out, int disc, const AviInfoData& film,
                const std::vector<AboutOnPage>& about) {
  const FilmFigures f = figuresOf(film);
  out += '[';
  out += std::to_string(disc);
  for (const PageColumn& column : kColumns) {
    if (!column.member)
      continue;
    out += ',';
    appendJsonString(out, film.*column.member);
    if (column.value) {
      out += ',';
      appendJsonNumber(out, column.value(f));
    }
  }
  for (const AboutOnPage& a : about) {
    const std::string_view text = a.field->text(film);
    out += ',';
    appendJsonString(out, text);
    if (a.column && a.numbered) {
      out += ',';
      appendJsonNumber(out, leadingNumber(text));
    }
  }
  out += ']';
}

void appendHead(std::string& out, std::string_view headClass, std::string_view label) {
  out += headClass.empty() ? "<th>" : "<th class=\"" + std::string(headClass) + "\">";
  out += label;
  out += "</th>";
}

// The table's head row.
void appendHeads(std::string& out, const std::vector<AboutOnPage>& about) {
  for (const PageColumn& column : kColumns)
    appendHead(out, column.headClass,
               column.member ? filmFieldOf(column.member).label : std::string_view("Диск"));
  for (const AboutOnPage& a : about) {
    if (a.column)
      appendHead(out, a.numbered ? "n" : "", a.field->label);
  }
}

// The script, told where each column finds its text in a film's data and its number (-1:
// the disc's name; none, sorted by the text itself), and where the card finds each text
// of the description, with its label and whether only the card shows it.
std::string pageScript(const std::vector<AboutOnPage>& about) {
  std::string text = "-1", value = "-1", card;
  int at = 1;
  for (const PageColumn& column : kColumns) {
    if (!column.member)
      continue;
    text += ", " + std::to_string(at++);
    value += ", " + (column.value ? std::to_string(at++) : std::string("-1"));
  }
  for (const AboutOnPage& a : about) {
    const int textAt = at++;
    if (!card.empty())
      card += ", ";
    // The labels are the program's own: no quote, backslash or "<" to escape.
    card += "[\"" + std::string(a.field->label) + "\", " + std::to_string(textAt) + ", " +
            (a.column ? "false" : "true") + "]";
    if (!a.column)
      continue;
    text += ", " + std::to_string(textAt);
    value += ", " + (a.numbered ? std::to_string(at++) : std::string("-1"));
  }
  std::string script(kBrowsePageJs);
  const auto fill = [&script](std::string_view mark, const std::string& list) {
    const auto where = script.find(mark);
    if (where != std::string::npos)
      script.replace(where, mark.size(), list);
  };
  fill("/*TEXT*/", text);
  fill("/*VALUE*/", value);
  fill("/*CARD*/", card);
  return "<script>\n" + script + "</script>\n";
}

bool isJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[2]) == 0xFF;
}

void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto at = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
  };
  const std::size_t start = out.size();
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* p = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    *p++ = kDigits[v >> 18];
    *p++ = kDigits[(v >> 12) & 63];
    *p++ = kDigits[(v >> 6) & 63];
    *p++ = kDigits[v & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const std::uint32_t v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    *p++ = kDigits[v >> 18];
    *p++ = kDigits[(v >> 12) & 63];
    *p++ = rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    *p++ = '=';
  }
}

// The film's frames as one data block named after the film's place in the data.
void appendFrames(std::string& out, int film, const std::vector<std::string>& jpegs) {
  bool first = true;
  for (const std::string& jpeg : jpegs) {
    if (!isJpeg(jpeg))
      break;  // the frames after it would be shown under the wrong numbers
    if (first) {
      out += "<script type=\"text/plain\" class=\"frames\" id=\"frames-";
      out += std::to_string(film);
      out += "\">";
    } else {
      out += ' ';
    }
    first = false;
    out += "data:image/jpeg;base64,";
    appendBase64(out, jpeg);
  }
  if (!first)
    out += "</script>\n";
}

// The film's poster as a data block of its own, named as its frames are.
void appendPoster(std::string& out, int film, const std::optional<std::string>& jpeg) {
  if (!jpeg || !isJpeg(*jpeg))
    return;
  out += "<script type=\"text/plain\" class=\"poster\" id=\"poster-";
  out += std::to_string(film);
  out += "\">data:image/jpeg;base64,";
  appendBase64(out, *jpeg);
  out += "</script>\n";
}

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Kestrova">
<title>Каталог фильмов</title>
<style>
)";

constexpr std::string_view kHeadEnd = R"(</style>
</head>
<body>
<h1>Каталог фильмов</h1>
)";

constexpr std::string_view kTable =
    R"(<div id="tools"><input id="filter" type="search" autocomplete="off" placeholder="Фильтр: название, диск, кодек…" aria-label="Фильтр"><label><input id="group" type="checkbox"> По дискам</label><span id="shown"></span></div>
<noscript><p>Таблица фильмов строится сценарием страницы; включите JavaScript.</p></noscript>
<table id="films"><thead><tr>)";
constexpr std::string_view kTableEnd = R"(</tr></thead>
<tbody></tbody></table>
)";

// "name: films (size)" for each tally of one kind, on one line.
template <typename Tallies>
void appendTallies(std::string& out, std::string_view heading, const Tallies& tallies) {
  out += "<p><b>";
  out += heading;
  out += ":</b> ";
  bool first = true;
  for (const Tally& t : tallies) {
    if (t.films == 0)
      continue;
    if (!first)
      out += " · ";
    first = false;
    if (t.name.empty()) {
      out += "не указано";
    } else {
      appendHtml(out, t.name);
    }
    out += " — " + std::to_string(t.films) + " (" +
           formatFixed(t.sizeMb / 1024, 2, kPageSeparator) + " ГБ)";
  }
  out += "</p>\n";
}

void appendCounts(std::string& out, const CatalogStats& s) {
  out += "<p id=\"counts\">Дисков: <b>" + std::to_string(s.discs) + "</b> · фильмов: <b>" +
         std::to_string(s.films) + "</b> · объём: <b>" +
         formatFixed(s.sizeGb(), 2, kPageSeparator) + " ГБ</b> · время: <b>" +
         formatPlayingTime(s.seconds) + "</b></p>\n";
  if (s.byDiscType.empty())
    return;
  out += "<p id=\"types\">";
  bool first = true;
  for (const Tally& t : s.byDiscType) {
    if (!first)
      out += " · ";
    first = false;
    if (t.name.empty()) {
      out += "тип не указан";
    } else {
      appendHtml(out, t.name);
    }
    out += ": дисков " + std::to_string(t.discs) + ", фильмов " + std::to_string(t.films) + ", " +
           formatFixed(t.sizeMb / 1024, 2, kPageSeparator) + " ГБ";
  }
  out +=
      "</p>\n<details id=\"figures\"><summary>Качество, кодеки, разрешение, заполнение "
      "дисков</summary>\n";
  appendTallies(out, "Качество", s.byQuality);
  appendTallies(out, "Видео кодеки", s.byVideoCodec);
  appendTallies(out, "Аудио кодеки", s.byAudioCodec);
  appendTallies(out, "Разрешение", s.byResolution);
  out += "<p><b>Заполнение дисков:</b> ";
  for (std::size_t bin = 0; bin < kFillBins; ++bin) {
    if (bin > 0)
      out += " · ";
    out += bin + 1 < kFillBins
               ? std::to_string(bin * 10) + "–" + std::to_string(bin * 10 + 10) + " %"
               : std::string("больше 100 %");
    out += ": " + std::to_string(s.fillHistogram[bin]);
  }
  if (s.discsOfUnknownType > 0)
    out += " · неизвестного типа: " + std::to_string(s.discsOfUnknownType);
  out += "</p>\n";
  if (!s.overfull.empty()) {
    out += "<p><b>Переполненные диски</b> (размеры фильмов, вероятно, неверны): ";
    bool first = true;
    for (const DiscFill& f : s.overfull) {
      if (!first)
        out += " · ";
      first = false;
      appendHtml(out, f.disc->text());
      out += " (" + formatFixed(f.fraction() * 100, 0, kPageSeparator) + " %)";
    }
    out += "</p>\n";
  }
  out += "</details>\n";
}

}  // namespace

std::string browsePage(const CatalogTree& tree) {
  return browsePage(tree, FilmFramesOf{});
}

std::string browsePage(const CatalogTree& tree, const FilmFramesOf& framesOf,
                       const FilmPosterOf& posterOf) {
  const std::vector<AboutOnPage> about = aboutOnPage(tree);
  std::string out;
  out.reserve(8192 + tree.count() * 200);
  out += kHead;
  out += kBrowsePageCss;
  out += kHeadEnd;
  appendCounts(out, computeStats(tree));
  out += kTable;
  appendHeads(out, about);
  out += kTableEnd;
  out += "<script type=\"application/json\" id=\"catalog\">{\"discs\":[";
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    if (d > 0)
      out += ',';
    appendJsonString(out, tree.topLevel(d)->text());
  }
  out += "],\n\"films\":[";
  bool firstFilm = true;
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    for (int i = 0; i < disc->childCount(); ++i) {
      if (const AviInfoData* film = disc->child(i)->record()) {
        if (!firstFilm)
          out += ",\n";
        firstFilm = false;
        appendFilm(out, d, *film, about);
      }
    }
  }
  out += "]}</script>\n";
  if (framesOf || posterOf) {
    int index = 0;
    for (int d = 0; d < tree.topLevelCount(); ++d) {
      const Node* disc = tree.topLevel(d);
      for (int i = 0; i < disc->childCount(); ++i) {
        if (const AviInfoData* film = disc->child(i)->record()) {
          if (framesOf)
            appendFrames(out, index, framesOf(*film));
          if (posterOf)
            appendPoster(out, index, posterOf(*film));
          ++index;
        }
      }
    }
  }
  out += pageScript(about);
  out += "</body>\n</html>\n";
  return out;
}

std::string browsePageWithFrames(const CatalogTree& tree, const std::string& catalogPath) {
  if (catalogPath.empty())
    return browsePage(tree);
  const FramesFolder frames(catalogPath);
  if (frames.empty())
    return browsePage(tree);
  return browsePage(
      tree, [&frames](const AviInfoData& film) { return frames.read(fileTextsOf(film)); },
      [&frames](const AviInfoData& film) { return frames.readPoster(fileTextsOf(film)); });
}

}  // namespace kestrova
