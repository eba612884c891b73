#include "reports/browse_page.h"

#include <cstdint>
#include <optional>

#include "stats/catalog_stats.h"
#include "stats/figure_text.h"
#include "stats/film_figures.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr char kPageSeparator = ',';  // the page is Russian: 2,73 ГБ

// UTF-8 of a catalog text with the characters of markup as entities. Control characters
// (which no catalog text should hold) become "?", as in every other place that shows them.
void appendText(std::string& out, std::string_view cp1251) {
  std::string clean(cp1251);
  for (char& c : clean) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == 0x98)
      c = '?';
  }
  for (const char c : cp1251ToUtf8(clean)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

void appendNumber(std::string& out, double value) {
  // Whole numbers stay whole; sizes keep two places, enough to order them.
  if (value == static_cast<double>(static_cast<std::int64_t>(value))) {
    out += std::to_string(static_cast<std::int64_t>(value));
  } else {
    out += formatFixed(value, 2, '.');
  }
}

// A cell whose column sorts by number: the number in data-v, the text as filed.
template <typename Number>
void appendCell(std::string& out, std::string_view cp1251, const std::optional<Number>& value) {
  if (value) {
    out += "<td data-v=\"";
    appendNumber(out, static_cast<double>(*value));
    out += "\">";
  } else {
    out += "<td>";
  }
  appendText(out, cp1251);
  out += "</td>";
}

void appendCell(std::string& out, std::string_view cp1251) {
  out += "<td>";
  appendText(out, cp1251);
  out += "</td>";
}

// Column headings; "n" marks the columns that sort by number.
constexpr std::string_view kHeadings =
    "<th>Диск</th><th>Название</th><th>Качество</th><th class=\"n\">Размер</th>"
    "<th class=\"n\">Продолжительность</th><th class=\"n\">Разрешение</th>"
    "<th>Видео кодек</th><th class=\"n\">Битрейт видео</th><th>Аудио кодек</th>"
    "<th class=\"n\">Битрейт аудио</th>";

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Kestrova">
<title>Каталог фильмов</title>
<style>
body { font: 14px/1.4 "DejaVu Sans", Arial, sans-serif; margin: 16px; color: #1b2f4d; }
h1 { font-size: 20px; margin: 0 0 8px; }
#counts, #types { margin: 4px 0; }
#tools { position: sticky; top: 0; background: #fff; padding: 8px 0; display: flex; gap: 16px; align-items: center; }
#filter { font: inherit; padding: 4px 8px; width: 24em; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; }
th, td { border-bottom: 1px solid #dde5f0; padding: 3px 6px; text-align: left; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
thead th { background: #e4edf8; cursor: pointer; user-select: none; }
thead th.asc::after { content: " \25B2"; }
thead th.desc::after { content: " \25BC"; }
td[data-v], th.n { text-align: right; }
tr.disc th { background: #f3f7fc; text-align: left; cursor: default; }
tr[hidden] { display: none; }
</style>
</head>
<body>
<h1>Каталог фильмов</h1>
)";

// Sorting, filtering and grouping. Film rows keep their place in `rows` (tree order);
// every view is built from that list, so the tree order can always come back.
constexpr std::string_view kScript = R"(<script>
(function () {
  "use strict";
  var table = document.getElementById("films");
  var body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells;
  var filter = document.getElementById("filter");
  var group = document.getElementById("group");
  var shown = document.getElementById("shown");
  var rows = Array.prototype.slice.call(body.rows);
  var n = rows.length;
  var disc = new Int32Array(n);
  for (var i = 0; i < n; i++) disc[i] = +rows[i].getAttribute("data-d");
  var collator = new Intl.Collator("ru", { sensitivity: "base", numeric: true });
  var column = -1, direction = 1, order = null, texts = null, headers = [];

  function fold(s) { return s.toLowerCase().replace(/ё/g, "е"); }

  function searchTexts() {
    if (!texts) {
      texts = new Array(n);
      for (var i = 0; i < n; i++) {
        var cells = rows[i].cells, parts = [];
        for (var c = 0; c < cells.length; c++) parts.push(cells[c].textContent);
        texts[i] = fold(parts.join("\n"));
      }
    }
    return texts;
  }

  function sortKeys(c) {
    var numeric = heads[c].classList.contains("n"), keys = new Array(n);
    for (var i = 0; i < n; i++) {
      var cell = rows[i].cells[c];
      if (numeric) {
        var v = cell.getAttribute("data-v");
        keys[i] = v === null ? -Infinity : +v;
      } else {
        keys[i] = cell.textContent;
      }
    }
    return { numeric: numeric, keys: keys };
  }

  function discHeader(d, first) {
    if (!headers[d]) {
      var tr = document.createElement("tr"), th = document.createElement("th");
      tr.className = "disc";
      th.colSpan = heads.length;
      tr.appendChild(th);
      tr.discName = rows[first].cells[0].textContent;
      headers[d] = tr;
    }
    return headers[d];
  }

  function arrange() {
    order = new Array(n);
    for (var i = 0; i < n; i++) order[i] = i;
    if (column >= 0) {
      var s = sortKeys(column), k = s.keys;
      order.sort(function (a, b) {
        var r = s.numeric ? (k[a] < k[b] ? -1 : k[a] > k[b] ? 1 : 0) : collator.compare(k[a], k[b]);
        return r * direction || a - b;
      });
    }
    if (group.checked) order.sort(function (a, b) { return disc[a] - disc[b]; });
    var list = document.createDocumentFragment(), last = -1;
    for (var j = 0; j < n; j++) {
      var r = order[j];
      if (group.checked && disc[r] !== last) {
        last = disc[r];
        list.appendChild(discHeader(last, r));
      }
      list.appendChild(rows[r]);
    }
    body.textContent = "";
    body.appendChild(list);
    refilter();
  }

  function refilter() {
    var words = fold(filter.value).split(/\s+/).filter(Boolean);
    var t = words.length ? searchTexts() : null, count = 0, perDisc = {};
    for (var i = 0; i < n; i++) {
      var visible = true;
      for (var w = 0; w < words.length && visible; w++) visible = t[i].indexOf(words[w]) >= 0;
      if (rows[i].hidden === visible) rows[i].hidden = !visible;
      if (visible) {
        count++;
        perDisc[disc[i]] = (perDisc[disc[i]] || 0) + 1;
      }
    }
    if (group.checked) {
      headers.forEach(function (tr, d) {
        var c = perDisc[d] || 0;
        tr.hidden = c === 0;
        tr.cells[0].textContent = tr.discName + " — " + c;
      });
    }
    shown.textContent = "Показано фильмов: " + count + " из " + n;
  }

  Array.prototype.forEach.call(heads, function (th, c) {
    th.addEventListener("click", function () {
      direction = column === c ? -direction : 1;
      column = c;
      Array.prototype.forEach.call(heads, function (h) { h.classList.remove("asc", "desc"); });
      th.classList.add(direction > 0 ? "asc" : "desc");
      arrange();
    });
  });
  filter.addEventListener("input", refilter);
  group.addEventListener("change", arrange);
  refilter();
  document.body.setAttribute("data-ready", "1");
})();
</script>
)";

void appendCounts(std::string& out, const CatalogStats& s) {
  out += "<p id=\"counts\">Дисков: <b>" + std::to_string(s.discs) + "</b> · фильмов: <b>" +
         std::to_string(s.films) + "</b> · объём: <b>" + formatFixed(s.sizeGb(), 2, kPageSeparator) +
         " ГБ</b> · время: <b>" + formatPlayingTime(s.seconds) + "</b></p>\n";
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
      appendText(out, t.name);
    }
    out += ": дисков " + std::to_string(t.discs) + ", фильмов " + std::to_string(t.films) + ", " +
           formatFixed(t.sizeMb / 1024, 2, kPageSeparator) + " ГБ";
  }
  out += "</p>\n";
}

void appendFilmRow(std::string& out, int discIndex, const std::string& discName,
                   const AviInfoData& film) {
  const FilmFigures f = figuresOf(film);
  out += "<tr data-d=\"" + std::to_string(discIndex) + "\">";
  out += discName;
  appendCell(out, film.Title);
  appendCell(out, film.Quality);
  appendCell(out, film.FileSize, f.sizeMb);
  appendCell(out, film.Duration, f.seconds);
  std::optional<std::int64_t> pixels;
  if (f.frame)
    pixels = std::int64_t{f.frame->width} * f.frame->height;
  appendCell(out, film.FrameSize, pixels);
  appendCell(out, film.VideoCodec);
  appendCell(out, film.VideoBitrate, f.videoKbps);
  appendCell(out, film.AudioCodec);
  appendCell(out, film.AudioBitrate, f.audioKbps);
  out += "</tr>\n";
}

}  // namespace

std::string browsePage(const CatalogTree& tree) {
  std::string out;
  out.reserve(4096 + tree.count() * 320);
  out += kHead;
  appendCounts(out, computeStats(tree));
  out += "<div id=\"tools\"><input id=\"filter\" type=\"search\" autocomplete=\"off\" "
         "placeholder=\"Фильтр: название, диск, кодек…\" aria-label=\"Фильтр\">"
         "<label><input id=\"group\" type=\"checkbox\"> По дискам</label>"
         "<span id=\"shown\"></span></div>\n";
  out += "<table id=\"films\"><thead><tr>";
  out += kHeadings;
  out += "</tr></thead>\n<tbody>\n";
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    std::string discCell = "<td>";
    appendText(discCell, disc->text());
    discCell += "</td>";
    for (int i = 0; i < disc->childCount(); ++i) {
      if (const AviInfoData* film = disc->child(i)->record())
        appendFilmRow(out, d, discCell, *film);
    }
  }
  out += "</tbody></table>\n";
  out += kScript;
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace kestrova
