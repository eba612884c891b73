(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("catalog").textContent);
  var discs = data.discs, films = data.films, n = films.length;
  // Where each column finds its text in a film's data, and the number it sorts by (-1: the
  // disc's name; none, the text itself); where the film's card finds each text of its
  // description, under which label, and whether only the card shows it. The page fills
  // them in from its table of columns.
  var TEXT = [/*TEXT*/], VALUE = [/*VALUE*/], CARD = [/*CARD*/];
  var table = document.getElementById("films"), body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells;
  // With pictures in the page, or texts that only a film's card shows, a column of pictures
  // (a film's poster, else its first frame) and buttons that open the cards comes before
  // the columns of the data.
  var withFrames = document.querySelector("script.frames") !== null;
  var withPosters = document.querySelector("script.poster") !== null;
  var framed = withFrames || withPosters || CARD.some(function (c) { return c[2]; });
  var P = framed ? 1 : 0;
  if (framed) {
    var pic = document.createElement("th");
    pic.className = "pic";
    pic.textContent = withPosters ? "Постер" : withFrames ? "Кадр" : "О фильме";
    table.tHead.rows[0].insertBefore(pic, heads[0]);
    table.classList.add("framed");
  }
  var columns = heads.length - P;
  var filter = document.getElementById("filter"), group = document.getElementById("group");
  var shown = document.getElementById("shown");
  var collator = new Intl.Collator("ru", { sensitivity: "base", numeric: true });
  var column = -1, direction = 1, texts = null, view = [], rowHeight = framed ? 52 : 24;
  var first = -1, last = -1, thumbs = {}, viewer = null, posterShown = null;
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
        for (var k = 0; k < CARD.length; k++) if (CARD[k][2]) parts.push(films[i][CARD[k][1]]);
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
  function posterOf(i) {
    var block = document.getElementById("poster-" + i);
    return block ? block.textContent : null;
  }
  function described(i) {
    return CARD.some(function (c) { return films[i][c[1]] !== ""; });
  }

  // The film's poster, else its first frame, as a button that opens the film's card; a
  // film without either whose description has texts gets a button in words. Made once per
  // film, the first time its row is built, and kept for the next time.
  function thumbCell(i) {
    var td = document.createElement("td");
    td.className = "pic";
    if (!(i in thumbs)) {
      var block = document.getElementById("frames-" + i), poster = posterOf(i), button = null;
      var onlyFrames = block && !poster && !described(i);
      if (block || poster || described(i)) {
        button = document.createElement("button");
        button.type = "button";
        button.title = onlyFrames ? "Все кадры фильма" : "О фильме";
        button.setAttribute("aria-label",
                            (onlyFrames ? "Кадры фильма «" : "О фильме «") + films[i][1] + "»");
        if (block || poster) {
          var uris = block ? block.textContent : "", end = uris.indexOf(" ");
          var img = document.createElement("img");
          img.alt = "";
          img.src = poster || (end < 0 ? uris : uris.slice(0, end));
          button.appendChild(img);
        } else {
          button.className = "about";
          button.textContent = "О фильме";
        }
        button.addEventListener("click", function () { showFilm(i, button); });
      }
      thumbs[i] = button;
    }
    if (thumbs[i]) td.appendChild(thumbs[i]);
    return td;
  }

  // The film's card in a modal dialog: its description, its poster and all its frames. Esc
  // or "Закрыть" closes it, and the focus goes back to the button that opened it.
  function showFilm(i, opener) {
    if (!viewer) {
      viewer = document.createElement("dialog");
      viewer.id = "frames";
      viewer.setAttribute("aria-labelledby", "frames-title");
      var heading = document.createElement("h2"), card = document.createElement("div");
      var about = document.createElement("dl");
      var list = document.createElement("div"), close = document.createElement("button");
      heading.id = "frames-title";
      card.className = "card";
      posterShown = document.createElement("img");
      posterShown.className = "poster";
      posterShown.alt = "Постер";
      list.className = "shots";
      close.type = "button";
      close.textContent = "Закрыть";
      close.addEventListener("click", function () { viewer.close(); });
      viewer.addEventListener("close", function () {
        list.textContent = "";
        posterShown.remove();
        posterShown.removeAttribute("src");
        if (viewer.opener && viewer.opener.isConnected) viewer.opener.focus();
      });
      card.appendChild(about);
      viewer.appendChild(heading);
      viewer.appendChild(card);
      viewer.appendChild(list);
      viewer.appendChild(close);
      document.body.appendChild(viewer);
    }
    var uris = framesOf(i), shots = viewer.querySelector("div.shots");
    var card = viewer.querySelector("div.card"), dl = viewer.querySelector("dl");
    var poster = posterOf(i);
    viewer.opener = opener;
    viewer.querySelector("h2").textContent = films[i][1];
    dl.textContent = "";
    CARD.forEach(function (c) {
      var text = films[i][c[1]];
      if (text === "") return;
      var dt = document.createElement("dt"), dd = document.createElement("dd");
      dt.textContent = c[0];
      dd.textContent = text;
      dl.appendChild(dt);
      dl.appendChild(dd);
    });
    dl.hidden = !dl.firstChild;
    // Only a film with a poster has the picture in its card.
    if (poster) {
      posterShown.src = poster;
      card.insertBefore(posterShown, dl);
    } else {
      posterShown.remove();
      posterShown.removeAttribute("src");
    }
    shots.textContent = "";
    uris.forEach(function (uri, k) {
      var shot = document.createElement("img");
      shot.alt = "Кадр " + (k + 1) + " из " + uris.length;
      shot.src = uri;
      shots.appendChild(shot);
    });
    card.hidden = dl.hidden && !poster;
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
