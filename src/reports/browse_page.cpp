#include "reports/browse_page.h"

#include <array>
#include <cstdint>
#include <optional>

#include "stats/catalog_stats.h"
#include "stats/figure_text.h"
#include "stats/film_figures.h"
#include "store/frame_store.h"
#include "text/cp1251.h"

// The page carries the films as data (JSON in a script element that is never run) and
// shows them in a table of the rows in view, built as the user scrolls: a browser lays out
// a table of 100,000 real rows in many seconds, and a few dozen in no time. Catalog texts
// reach the page only as JSON strings and reach the table only through textContent, so no
// text can become markup.
//
// A film's frames ride in a data block of their own (a script element of type text/plain,
// which the browser neither runs nor parses), as data: URIs separated by spaces. The page
// reads a block only when the film's row comes into view or its frames are asked for, so
// films without frames, and the opening of the page, cost what they did before.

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

// One film: [disc, title, quality, size, size value, duration, seconds, frame size,
// pixels, video codec, video bitrate, kbps, audio codec, audio bitrate, kbps].
void appendFilm(std::string& out, int disc, const AviInfoData& film) {
  const FilmFigures f = figuresOf(film);
  std::optional<std::int64_t> pixels;
  if (f.frame)
    pixels = std::int64_t{f.frame->width} * f.frame->height;
  out += '[';
  out += std::to_string(disc);
  out += ',';
  appendJsonString(out, film.Title);
  out += ',';
  appendJsonString(out, film.Quality);
  out += ',';
  appendJsonString(out, film.FileSize);
  out += ',';
  appendJsonNumber(out, f.sizeMb);
  out += ',';
  appendJsonString(out, film.Duration);
  out += ',';
  appendJsonNumber(out, f.seconds);
  out += ',';
  appendJsonString(out, film.FrameSize);
  out += ',';
  appendJsonNumber(out, pixels);
  out += ',';
  appendJsonString(out, film.VideoCodec);
  out += ',';
  appendJsonString(out, film.VideoBitrate);
  out += ',';
  appendJsonNumber(out, f.videoKbps);
  out += ',';
  appendJsonString(out, film.AudioCodec);
  out += ',';
  appendJsonString(out, film.AudioBitrate);
  out += ',';
  appendJsonNumber(out, f.audioKbps);
  out += ']';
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

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Kestrova">
<title>Каталог фильмов</title>
<style>
body { font: 14px/1.4 "DejaVu Sans", Arial, sans-serif; margin: 16px; color: #1b2f4d; }
h1 { font-size: 20px; margin: 0 0 8px; }
#counts, #types { margin: 4px 0; }
#tools { position: sticky; top: 0; z-index: 1; background: #fff; padding: 8px 0; display: flex; gap: 16px; align-items: center; }
#filter { font: inherit; padding: 4px 8px; width: 24em; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; }
th, td { height: 24px; box-sizing: border-box; border-bottom: 1px solid #dde5f0; padding: 2px 6px; text-align: left; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
thead th { background: #e4edf8; cursor: pointer; user-select: none; }
thead th.col-disc { width: 10%; }
thead th.col-title { width: 18%; }
thead th.asc::after { content: " \25B2"; }
thead th.desc::after { content: " \25BC"; }
td.n, th.n { text-align: right; }
tr.disc th { background: #f3f7fc; cursor: default; }
tr.pad td { padding: 0; border: 0; }
table.framed th, table.framed td { height: 52px; }
thead th.pic { width: 96px; cursor: default; }
td.pic { padding: 2px 6px; }
td.pic button { display: block; padding: 0; border: 0; background: #000; cursor: zoom-in; }
td.pic button:focus-visible, #frames button:focus-visible { outline: 2px solid #2f6fd0; outline-offset: 2px; }
td.pic img { display: block; width: 80px; height: 45px; object-fit: contain; }
#frames { max-width: calc(100vw - 64px); border: 1px solid #9fb3cc; padding: 12px 16px; }
#frames h2 { font-size: 16px; margin: 0 0 8px; }
#frames div { display: grid; grid-template-columns: repeat(auto-fill, minmax(160px, 320px)); gap: 8px; width: 976px; max-width: 100%; }
#frames img { display: block; width: 100%; height: auto; background: #000; }
#frames button { margin-top: 12px; font: inherit; }
</style>
</head>
<body>
<h1>Каталог фильмов</h1>
)";

constexpr std::string_view kTable =
    R"(<div id="tools"><input id="filter" type="search" autocomplete="off" placeholder="Фильтр: название, диск, кодек…" aria-label="Фильтр"><label><input id="group" type="checkbox"> По дискам</label><span id="shown"></span></div>
<noscript><p>Таблица фильмов строится сценарием страницы; включите JavaScript.</p></noscript>
<table id="films"><thead><tr><th class="col-disc">Диск</th><th class="col-title">Название</th><th>Качество</th><th class="n">Размер</th><th class="n">Продолжительность</th><th class="n">Разрешение</th><th>Видео кодек</th><th class="n">Битрейт видео</th><th>Аудио кодек</th><th class="n">Битрейт аудио</th></tr></thead>
<tbody></tbody></table>
)";

// Columns of the table: where each takes its text in a film's data, and its sort value
// (-1: the text itself).
constexpr std::string_view kScript = R"(<script>
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("catalog").textContent);
  var discs = data.discs, films = data.films, n = films.length;
  var TEXT = [-1, 1, 2, 3, 5, 7, 9, 10, 12, 13], VALUE = [-1, -1, -1, 4, 6, 8, -1, 11, -1, 14];
  var table = document.getElementById("films"), body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells;
  // With frames in the page, a column of first frames comes before the columns of the data.
  var framed = document.querySelector("script.frames") !== null, P = framed ? 1 : 0;
  if (framed) {
    var pic = document.createElement("th");
    pic.className = "pic";
    pic.textContent = "Кадр";
    table.tHead.rows[0].insertBefore(pic, heads[0]);
    table.classList.add("framed");
  }
  var columns = heads.length - P;
  var filter = document.getElementById("filter"), group = document.getElementById("group");
  var shown = document.getElementById("shown");
  var collator = new Intl.Collator("ru", { sensitivity: "base", numeric: true });
  var column = -1, direction = 1, texts = null, view = [], rowHeight = framed ? 52 : 24;
  var first = -1, last = -1, thumbs = {}, viewer = null;
  var padTop = pad(), padBottom = pad();

  function pad() {
    var tr = document.createElement("tr"), td = document.createElement("td");
    tr.className = "pad";
    td.colSpan = heads.length;
    tr.appendChild(td);
    return tr;
  }
  function textOf(i, c) { return c === 0 ? discs[films[i][0]] : films[i][TEXT[c]]; }
  function fold(s) { return s.toLowerCase().replace(/ё/g, "е"); }

  function searchTexts() {
    if (!texts) {
      texts = new Array(n);
      for (var i = 0; i < n; i++) {
        var parts = [];
        for (var c = 0; c < columns; c++) parts.push(textOf(i, c));
        texts[i] = fold(parts.join("\n"));
      }
    }
    return texts;
  }

  // The films to show, in order, with a disc heading (-1 - disc) before each disc's films
  // when grouped.
  function arrange() {
    var words = fold(filter.value).split(/\s+/).filter(Boolean);
    var t = words.length ? searchTexts() : null, order = [];
    for (var i = 0; i < n; i++) {
      var visible = true;
      for (var w = 0; w < words.length && visible; w++) visible = t[i].indexOf(words[w]) >= 0;
      if (visible) order.push(i);
    }
    if (column >= 0) {
      var v = VALUE[column];
      order.sort(function (a, b) {
        var r;
        if (v >= 0) {
          var x = films[a][v], y = films[b][v];
          r = x === y ? 0 : x === null ? -1 : y === null ? 1 : x < y ? -1 : 1;
        } else {
          r = collator.compare(textOf(a, column), textOf(b, column));
        }
        return r * direction || a - b;
      });
    }
    if (group.checked) order.sort(function (a, b) { return films[a][0] - films[b][0]; });
    view = [];
    var count = {}, lastDisc = -1;
    for (var k = 0; k < order.length; k++) {
      var d = films[order[k]][0];
      count[d] = (count[d] || 0) + 1;
      if (group.checked && d !== lastDisc) {
        view.push(-1 - d);
        lastDisc = d;
      }
      view.push(order[k]);
    }
    view.count = count;
    shown.textContent = "Показано фильмов: " + order.length + " из " + n;
    first = last = -1;
    render();
  }

  function row(item) {
    var tr = document.createElement("tr");
    if (item < 0) {
      var th = document.createElement("th"), d = -1 - item;
      th.colSpan = heads.length;
      th.textContent = discs[d] + " — " + view.count[d];
      tr.className = "disc";
      tr.appendChild(th);
      return tr;
    }
    if (framed) tr.appendChild(thumbCell(item));
    for (var c = 0; c < columns; c++) {
      var td = document.createElement("td");
      td.textContent = textOf(item, c);
      if (VALUE[c] >= 0) td.className = "n";
      tr.appendChild(td);
    }
    return tr;
  }

  function framesOf(i) {
    var block = document.getElementById("frames-" + i);
    return block ? block.textContent.split(" ") : [];
  }

  // The film's first frame as a button that shows all of them; made once per film, the
  // first time its row is built, and kept for the next time.
  function thumbCell(i) {
    var td = document.createElement("td");
    td.className = "pic";
    if (!(i in thumbs)) {
      var block = document.getElementById("frames-" + i), button = null;
      if (block) {
        var uris = block.textContent, end = uris.indexOf(" ");
        var img = document.createElement("img");
        img.alt = "";
        img.src = end < 0 ? uris : uris.slice(0, end);
        button = document.createElement("button");
        button.type = "button";
        button.title = "Все кадры фильма";
        button.setAttribute("aria-label", "Кадры фильма «" + films[i][1] + "»");
        button.appendChild(img);
        button.addEventListener("click", function () { showFrames(i, button); });
      }
      thumbs[i] = button;
    }
    if (thumbs[i]) td.appendChild(thumbs[i]);
    return td;
  }

  // All the film's frames in a modal dialog: Esc or "Закрыть" closes it, and the focus
  // goes back to the frame that opened it.
  function showFrames(i, opener) {
    if (!viewer) {
      viewer = document.createElement("dialog");
      viewer.id = "frames";
      viewer.setAttribute("aria-labelledby", "frames-title");
      var heading = document.createElement("h2"), list = document.createElement("div");
      var close = document.createElement("button");
      heading.id = "frames-title";
      close.type = "button";
      close.textContent = "Закрыть";
      close.addEventListener("click", function () { viewer.close(); });
      viewer.addEventListener("close", function () {
        list.textContent = "";
        if (viewer.opener && viewer.opener.isConnected) viewer.opener.focus();
      });
      viewer.appendChild(heading);
      viewer.appendChild(list);
      viewer.appendChild(close);
      document.body.appendChild(viewer);
    }
    var uris = framesOf(i), shown = viewer.querySelector("div");
    viewer.opener = opener;
    viewer.querySelector("h2").textContent = films[i][1];
    shown.textContent = "";
    uris.forEach(function (uri, k) {
      var img = document.createElement("img");
      img.alt = "Кадр " + (k + 1) + " из " + uris.length;
      img.src = uri;
      shown.appendChild(img);
    });
    viewer.showModal();
  }

  // Builds the rows in view and a little around them; two empty rows stand for the rest.
  function render() {
    var top = table.tHead.getBoundingClientRect().bottom;
    var from = Math.max(0, Math.floor(-top / rowHeight) - 20);
    var to = Math.min(view.length, from + Math.ceil(window.innerHeight / rowHeight) + 40);
    if (from === first && to === last) return;
    first = from;
    last = to;
    // A frame that has the focus keeps it when its row is built again.
    var focused = body.contains(document.activeElement) ? document.activeElement : null;
    var list = document.createDocumentFragment();
    list.appendChild(padTop);
    for (var k = from; k < to; k++) list.appendChild(row(view[k]));
    list.appendChild(padBottom);
    body.textContent = "";
    body.appendChild(list);
    if (focused && body.contains(focused)) focused.focus({ preventScroll: true });
    padTop.hidden = from === 0;
    padTop.cells[0].style.height = from * rowHeight + "px";
    padBottom.hidden = to === view.length;
    padBottom.cells[0].style.height = (view.length - to) * rowHeight + "px";
    var measured = to > from ? body.rows[1].getBoundingClientRect().height : rowHeight;
    if (measured > 0 && Math.abs(measured - rowHeight) > 0.5) {
      rowHeight = measured;
      first = last = -1;
      render();
    }
  }

  Array.prototype.forEach.call(heads, function (th, k) {
    if (k < P) return;
    var c = k - P;
    th.addEventListener("click", function () {
      direction = column === c ? -direction : 1;
      column = c;
      Array.prototype.forEach.call(heads, function (h) { h.classList.remove("asc", "desc"); });
      th.classList.add(direction > 0 ? "asc" : "desc");
      arrange();
    });
  });
  filter.addEventListener("input", arrange);
  group.addEventListener("change", arrange);
  window.addEventListener("scroll", render, { passive: true });
  window.addEventListener("resize", function () { first = last = -1; render(); });
  arrange();
  document.body.setAttribute("data-ready", "1");
})();
</script>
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

std::string browsePage(const CatalogTree& tree, const FilmFramesOf& framesOf) {
  std::string out;
  out.reserve(8192 + tree.count() * 200);
  out += kHead;
  appendCounts(out, computeStats(tree));
  out += kTable;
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
        appendFilm(out, d, *film);
      }
    }
  }
  out += "]}</script>\n";
  if (framesOf) {
    int index = 0;
    for (int d = 0; d < tree.topLevelCount(); ++d) {
      const Node* disc = tree.topLevel(d);
      for (int i = 0; i < disc->childCount(); ++i) {
        if (const AviInfoData* film = disc->child(i)->record())
          appendFrames(out, index++, framesOf(*film));
      }
    }
  }
  out += kScript;
  out += "</body>\n</html>\n";
  return out;
}

std::string browsePageWithFrames(const CatalogTree& tree, const std::string& catalogPath) {
  if (catalogPath.empty())
    return browsePage(tree);
  const FramesFolder frames(catalogPath);
  if (frames.empty())
    return browsePage(tree);
  return browsePage(tree,
                    [&frames](const AviInfoData& film) { return frames.read(fileTextsOf(film)); });
}

}  // namespace kestrova
