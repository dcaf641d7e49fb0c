// The page's script, in the head so that the theme is set before anything is
// drawn. It has two parts: the theme switch, and the finding and class
// tables, which are set up once the document is parsed.
//
// The tables. A large project has tens of thousands of findings, which as
// table rows cost the browser seconds to lay out, filter and sort, so the page
// carries them as one JSON block (the inert template #reportData) and only the
// rows of the current page are ever in the document. Filtering, the facet
// counts and sorting all run on the data.
//
// The block is deflated and in base64: the browser reads HTML many times
// slower than it inflates and parses JSON, and the block is most of the page.
//
// The block is compact: texts that repeat (paths, class names, detail names)
// are written once in "strings" and referred to by index; an entry there is a
// text, or [entry, rest] for a path or name that continues an earlier one.
// A finding is [severity, file, line, type, rule, message, class, method,
// metric, details] with details as [name, value, name, value, ...]; a class
// is [name, qualified name, file, methods, fields, CBO, findings].
(function () {
  "use strict";
  var root = document.documentElement;

  // ---- Theme ---------------------------------------------------------------
  // The reader's choice is kept in localStorage; until there is one, or where
  // storage is refused, the page follows the system's preference.

  var themeKey = "corvantis-theme";
  var prefersLight = window.matchMedia ? window.matchMedia("(prefers-color-scheme: light)") : null;
  function savedTheme() {
    try {
      var value = window.localStorage.getItem(themeKey);
      return value === "dark" || value === "light" ? value : null;
    } catch (e) {
      return null;
    }
  }
  function saveTheme(value) {
    try {
      window.localStorage.setItem(themeKey, value);
    } catch (e) {
      // Storage refused: the choice lasts as long as the page.
    }
  }
  function labelThemeButton() {
    var button = document.getElementById("themeBtn");
    if (button) button.textContent = root.classList.contains("dark") ? "\u2600 Light" : "\u25cf Dark";
    return button;
  }
  function applyTheme(dark, announce) {
    root.classList.toggle("dark", dark);
    labelThemeButton();
    if (announce) document.dispatchEvent(new CustomEvent("themechange", { detail: { dark: dark } }));
  }
  var theme = savedTheme();
  // Dark unless the system asks for light, as the page always was.
  applyTheme(theme ? theme === "dark" : !(prefersLight && prefersLight.matches), false);
  // The button comes later in the document. Labelling it when the parser has
  // only inserted the element would be undone by the parser appending its
  // text, so it is labelled once the document is read.
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", labelThemeButton);
  document.addEventListener("click", function (e) {
    if (!e.target.closest || !e.target.closest("#themeBtn")) return;
    theme = root.classList.contains("dark") ? "light" : "dark";
    saveTheme(theme);
    applyTheme(theme === "dark", true);
  });
  if (prefersLight && prefersLight.addEventListener) {
    prefersLight.addEventListener("change", function (e) {
      if (!theme) applyTheme(!e.matches, true);
    });
  }

  // ---- Data blocks -----------------------------------------------------------

  function base64Bytes(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    var chars = window.atob(text);
    var bytes = new Uint8Array(chars.length);
    for (var i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
    return bytes;
  }

  // The text packed in the inert block id, or null when the page has no such
  // block. The inflated chunks are read one by one and decoded once: handing
  // the stream to Response.text() takes Chromium nearly twice as long.
  function readText(id) {
    var block = document.getElementById(id);
    if (!block) return Promise.resolve(null);
    if (!window.DecompressionStream) return Promise.reject(new Error("no DecompressionStream"));
    var packed;
    try {
      packed = base64Bytes((block.content || block).textContent.trim());
    } catch (e) {
      return Promise.reject(e);
    }
    var reader = new ReadableStream({
      start: function (c) { c.enqueue(packed); c.close(); },
    }).pipeThrough(new DecompressionStream("deflate")).getReader();
    var chunks = [], length = 0;
    function next() {
      return reader.read().then(function (r) {
        if (!r.done) {
          chunks.push(r.value);
          length += r.value.length;
          return next();
        }
        var bytes = new Uint8Array(length), at = 0;
        chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
        return new TextDecoder().decode(bytes);
      });
    }
    return next();
  }

  // The JSON in the inert block id, or null when there is no such block.
  function readBlock(id) {
    return readText(id).then(function (text) { return text === null ? null : JSON.parse(text); });
  }

  // ---- Tables ----------------------------------------------------------------

  // Settled once the tables are drawn, or could not be: the diagram waits for
  // it, since before it the page is short and every diagram looks near.
  var tablesDrawn = new Promise(function (resolve) {
    function start() {
      setUpStaticTables();
      readBlock("reportData").then(function (data) {
        if (data) setUpTables(data);
      }).catch(unreadable).then(resolve);
    }
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
    else start();
  });
  // diagram.js reads the package diagrams and the inline diagram library with these.
  window.corvantisReport = { readBlock: readBlock, readText: readText, tablesDrawn: tablesDrawn };

  // A browser that cannot unpack the block (one from before 2023) says so in
  // each table it cannot draw.
  function unreadable(error) {
    if (window.console) console.error("corvantis: the report data cannot be read:", error);
    ["violTable", "classTable"].forEach(function (id) {
      var table = document.getElementById(id);
      if (!table || !table.tBodies[0]) return;
      table.tBodies[0].textContent = "";  // the "Loading" row
      var row = table.tBodies[0].insertRow();
      row.className = "empty-row";
      var cell = row.insertCell();
      cell.colSpan = table.tHead ? table.tHead.rows[0].cells.length : 1;
      cell.textContent = "This browser cannot read the report's data. Open the page in a current browser, " +
                         "or read report.json.";
    });
  }

  // ---- Sorting ---------------------------------------------------------------

  // Intl objects cost tens of milliseconds to make on a slow machine, so the
  // collator waits for the first sort.
  var collator = null;
  function compareText(a, b) {
    if (!collator) collator = new Intl.Collator();
    return collator.compare(a, b);
  }

  // Numbers compare as numbers, any other text by the locale's rules.
  function asNumber(value) {
    if (value === "") return NaN;
    var n = Number(value);
    return isFinite(n) ? n : NaN;
  }

  function markSorted(table, col, dir) {
    table.setAttribute("data-sort-col", String(col));
    table.setAttribute("data-sort-dir", dir);
    var heads = table.tHead.rows[0].cells;
    for (var h = 0; h < heads.length; h++) {
      if (h === col) heads[h].setAttribute("aria-sort", dir === "asc" ? "ascending" : "descending");
      else heads[h].removeAttribute("aria-sort");
    }
  }

  function sortableHeads(table, sortBy) {
    var heads = table.tHead.rows[0].cells;
    for (var i = 0; i < heads.length; i++) {
      (function (col, th) {
        th.tabIndex = 0;
        th.addEventListener("click", function () { sortBy(col); });
        th.addEventListener("keydown", function (e) {
          if (e.key === "Enter" || e.key === " ") {
            e.preventDefault();
            sortBy(col);
          }
        });
      })(i, heads[i]);
    }
  }

  function setUpTables(data) {
    var strings = data.strings;
    for (var at = 0; at < strings.length; at++) {
      if (typeof strings[at] !== "string") strings[at] = strings[strings[at][0]] + strings[at][1];
    }
    function text(x) { return typeof x === "number" ? strings[x] : x; }

    // Counts are grouped by hand, since Intl objects are slow to make.
    var numbers = { format: function (n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ","); } };
    var severities = ["info", "warning", "critical"];
    // Longer messages are cut in the row; the details show them whole.
    var rowMessageLimit = 600;

    function el(tag, className, content) {
      var e = document.createElement(tag);
      if (className) e.className = className;
      if (content !== undefined) e.textContent = content;
      return e;
    }

    // A path cell shows the file name under its directory; the title keeps the whole path.
    function pathCell(path) {
      var cut = path.lastIndexOf("/") + 1;
      var td = el("td", "mono file");
      td.title = path;
      var box = el("div", "path");
      var dir = el("span", "path-dir");
      var ltr = el("span", "", path.slice(0, cut));
      ltr.dir = "ltr";
      dir.appendChild(ltr);
      box.appendChild(dir);
      box.appendChild(el("span", "path-base", path.slice(cut)));
      td.appendChild(box);
      return td;
    }


    // The rows of key in ascending order. Distinct keys are sorted once and the
    // rows placed by rank, so a column of a few hundred paths costs a few
    // hundred locale comparisons, not hundreds of thousands.
    function ascending(n, key) {
      var ids = new Int32Array(n);
      var seen = new Map();
      var distinct = [];
      for (var i = 0; i < n; i++) {
        var k = key(i);
        var id = seen.get(k);
        if (id === undefined) {
          id = distinct.length;
          seen.set(k, id);
          distinct.push(k);
        }
        ids[i] = id;
      }
      var nums = distinct.map(asNumber);
      var perm = distinct.map(function (_, j) { return j; });
      perm.sort(function (a, b) {
        var x = nums[a], y = nums[b];
        if (x === x && y === y) return x - y;
        return compareText(distinct[a], distinct[b]);
      });
      // Counting sort by rank keeps rows with equal keys in their present order.
      var rank = new Int32Array(distinct.length);
      for (var r = 0; r < perm.length; r++) rank[perm[r]] = r;
      var start = new Int32Array(distinct.length + 1);
      for (i = 0; i < n; i++) start[rank[ids[i]] + 1]++;
      for (r = 0; r < distinct.length; r++) start[r + 1] += start[r];
      var order = new Int32Array(n);
      for (i = 0; i < n; i++) order[start[rank[ids[i]]]++] = i;
      return order;
    }

    // One table drawn from the data: the rows that pass the search and the
    // facets, sorted, a page at a time.
    //   grid.table, grid.input: the elements; grid.rows: how many;
    //   grid.key(i, col): a cell's text; grid.search(i, has): whether has(text)
    //   holds for any of the row's texts;
    //   grid.render(i): its <tr>; grid.details(i): its details, or none;
    //   grid.facetBox, grid.facets: where the facet chips go, and for each
    //   facet {name, label, size: how many values, value(i): a row's value,
    //   values: [{value, label, title?, badge?}] in the order they are shown}.
    function Grid(grid) {
      var table = grid.table, body = table.tBodies[0], n = grid.rows;
      var columns = table.tHead.rows[0].cells.length;
      var pager = document.querySelector('[data-pager-for="' + table.id + '"]');
      var count = document.querySelector('[data-count-for="' + table.id + '"]');
      var facetBox = grid.facetBox || null;
      var facets = grid.facets || [];
      var order = new Int32Array(n);
      for (var i = 0; i < n; i++) order[i] = i;
      var sorted = {};  // column -> ascending order, built on the first click
      var shown = order, page = 0, pageSize = 50, query = null;
      var open = new Set();  // rows whose details are shown

      var values = facets.map(function (f) {
        var v = new Int32Array(n);
        for (var j = 0; j < n; j++) v[j] = f.value(j);
        return v;
      });
      var selected = facets.map(function () { return new Set(); });
      var chips = facets.map(function () { return new Map(); });
      var facetCounts = facets.map(function (f) { return new Int32Array(f.size); });

      // The search asks each row whether any of its texts holds the query,
      // ignoring case. A regular expression tests a text where it lies; a copy
      // of every row's texts in lower case took longer to build than the page
      // to open.
      function matcher(q) {
        var re = new RegExp(q.replace(/[\\^$.*+?()[\]{}|]/g, "\\$&"), "i");
        return function (t) { return re.test(t); };
      }

      function refilter() {
        var q = grid.input ? grid.input.value : "";
        var has = q ? matcher(q) : null;
        facetCounts.forEach(function (c) { c.fill(0); });
        var keep = new Int32Array(n), m = 0;
        for (var k = 0; k < n; k++) {
          var r = order[k];
          if (has && !grid.search(r, has)) continue;
          // A row counts for a facet's value when every other facet keeps it.
          var misses = 0, missed = -1;
          for (var f = 0; f < facets.length && misses < 2; f++) {
            if (selected[f].size && !selected[f].has(values[f][r])) {
              misses++;
              missed = f;
            }
          }
          if (misses === 0) {
            keep[m++] = r;
            for (f = 0; f < facets.length; f++) facetCounts[f][values[f][r]]++;
          } else if (misses === 1) {
            facetCounts[missed][values[missed][r]]++;
          }
        }
        shown = keep.subarray(0, m);
        var filtered = q !== "" || selected.some(function (s) { return s.size > 0; });
        if (count) count.textContent = filtered ? numbers.format(m) + " of " + numbers.format(n) : "";
        drawFacets();
      }

      function drawFacets() {
        facets.forEach(function (f, fi) {
          chips[fi].forEach(function (chip, value) {
            var c = facetCounts[fi][value];
            chip.querySelector(".chip-count").textContent = numbers.format(c);
            chip.classList.toggle("zero", c === 0);
          });
        });
        if (clearBtn) clearBtn.hidden = !selected.some(function (s) { return s.size > 0; });
      }

      function draw() {
        var pages = Math.max(1, Math.ceil(shown.length / pageSize));
        if (page >= pages) page = pages - 1;
        var from = page * pageSize, to = Math.min(shown.length, from + pageSize);
        var rows = document.createDocumentFragment();
        for (var k = from; k < to; k++) {
          var r = shown[k];
          var tr = grid.render(r);
          tr.className = "row";
          tr.setAttribute("data-row", String(r));
          var expand = tr.querySelector("button.expand");
          if (expand) expand.setAttribute("aria-expanded", open.has(r) ? "true" : "false");
          rows.appendChild(tr);
          if (open.has(r)) rows.appendChild(detailsRow(r));
        }
        if (to === from) {
          var empty = el("tr", "empty-row");
          var td = el("td", "", n === 0 ? "Nothing to show." : "No rows match.");
          td.colSpan = columns;
          empty.appendChild(td);
          rows.appendChild(empty);
        }
        body.textContent = "";
        body.appendChild(rows);
        drawPager(from, to, pages);
      }

      function detailsRow(r) {
        var tr = el("tr", "details-row");
        var td = el("td");
        td.colSpan = columns;
        td.appendChild(grid.details(r));
        tr.appendChild(td);
        return tr;
      }

      var pageInfo, firstBtn, prevBtn, nextBtn, lastBtn, sizeSelect, clearBtn = null;
      function button(label, aria, go) {
        var b = el("button", "btn pager-btn", label);
        b.type = "button";
        b.setAttribute("aria-label", aria);
        b.addEventListener("click", function () {
          page = go();
          draw();
        });
        return b;
      }
      function lastPage() { return Math.max(0, Math.ceil(shown.length / pageSize) - 1); }
      if (pager) {
        pageInfo = el("span", "pager-info");
        firstBtn = button("\u00ab", "First page", function () { return 0; });
        prevBtn = button("\u2039 Previous", "Previous page", function () { return Math.max(0, page - 1); });
        nextBtn = button("Next \u203a", "Next page", function () { return Math.min(lastPage(), page + 1); });
        lastBtn = button("\u00bb", "Last page", lastPage);
        var sizeLabel = el("label", "pager-size", "Rows per page ");
        sizeSelect = el("select");
        [25, 50, 100, 250, 500].forEach(function (s) {
          var o = el("option", "", String(s));
          o.value = String(s);
          o.selected = s === pageSize;
          sizeSelect.appendChild(o);
        });
        sizeSelect.addEventListener("change", function () {
          var first = page * pageSize;
          pageSize = Number(sizeSelect.value);
          page = Math.floor(first / pageSize);
          draw();
        });
        sizeLabel.appendChild(sizeSelect);
        var nav = el("div", "pager-nav");
        [firstBtn, prevBtn, pageInfo, nextBtn, lastBtn].forEach(function (e) { nav.appendChild(e); });
        pager.appendChild(el("span", "pager-range"));
        pager.appendChild(nav);
        pager.appendChild(sizeLabel);
      }
      function drawPager(from, to, pages) {
        if (!pager) return;
        pager.hidden = n <= 25;  // the smallest page holds them all
        pager.querySelector(".pager-range").textContent = shown.length === 0 ? "No rows" :
          "Showing " + numbers.format(from + 1) + "\u2013" + numbers.format(to) + " of " + numbers.format(shown.length);
        pageInfo.textContent = "Page " + numbers.format(page + 1) + " of " + numbers.format(pages);
        firstBtn.disabled = prevBtn.disabled = page === 0;
        nextBtn.disabled = lastBtn.disabled = page >= pages - 1;
      }

      // Facet chips: values within a facet add up, facets narrow each other.
      if (facetBox && facets.length) {
        facets.forEach(function (f, fi) {
          var group = el("div", "facet");
          group.setAttribute("role", "group");
          group.setAttribute("aria-label", f.label);
          group.appendChild(el("span", "facet-label", f.label));
          var list = el("div", "chips");
          group.appendChild(list);
          f.values.forEach(function (v) {
            var chip = el("button", "chip");
            chip.type = "button";
            chip.setAttribute("aria-pressed", "false");
            chip.setAttribute("data-facet", f.name);
            chip.setAttribute("data-value", v.label);
            if (v.title) chip.title = v.title;
            if (v.badge) chip.appendChild(el("span", "dot " + v.badge));
            chip.appendChild(el("span", "chip-label", v.label));
            chip.appendChild(el("span", "chip-count"));
            chip.addEventListener("click", function () {
              if (selected[fi].has(v.value)) selected[fi].delete(v.value);
              else selected[fi].add(v.value);
              chip.setAttribute("aria-pressed", selected[fi].has(v.value) ? "true" : "false");
              page = 0;
              refilter();
              draw();
            });
            chips[fi].set(v.value, chip);
            list.appendChild(chip);
          });
          facetBox.appendChild(group);
        });
        clearBtn = el("button", "btn clear", "Clear filters");
        clearBtn.type = "button";
        clearBtn.hidden = true;
        clearBtn.addEventListener("click", function () {
          selected.forEach(function (s) { s.clear(); });
          chips.forEach(function (m) { m.forEach(function (c) { c.setAttribute("aria-pressed", "false"); }); });
          page = 0;
          refilter();
          draw();
        });
        facetBox.appendChild(clearBtn);
      }

      // The search runs on every change of the text: typed, pasted or cleared.
      if (grid.input) {
        var onInput = function () {
          var q = grid.input.value.toLowerCase();
          if (q === query) return;
          query = q;
          page = 0;
          refilter();
          draw();
        };
        grid.input.addEventListener("input", onInput);
        grid.input.addEventListener("keyup", onInput);
      }

      // Sorting: the first click on a column sorts ascending, the next one
      // descending, and so on.
      function sortBy(col) {
        var dir = table.getAttribute("data-sort-col") === String(col) &&
                  table.getAttribute("data-sort-dir") === "asc" ? "desc" : "asc";
        if (!sorted[col]) sorted[col] = ascending(n, function (r) { return grid.key(r, col); });
        order = dir === "asc" ? sorted[col] : sorted[col].slice().reverse();
        markSorted(table, col, dir);
        page = 0;
        refilter();
        draw();
      }
      sortableHeads(table, sortBy);

      // Details open from the row's button, or a click anywhere on the row that
      // does not select text.
      if (grid.details) {
        body.addEventListener("click", function (e) {
          var target = e.target;
          var tr = target.closest("tr.row");
          if (!tr) return;
          var onButton = target.closest("button.expand");
          if (!onButton && (target.closest("a, button, input, select") || String(window.getSelection()))) return;
          var r = Number(tr.getAttribute("data-row"));
          if (open.has(r)) open.delete(r);
          else open.add(r);
          var expand = tr.querySelector("button.expand");
          var shownNow = open.has(r);
          if (expand) expand.setAttribute("aria-expanded", shownNow ? "true" : "false");
          var next = tr.nextElementSibling;
          if (shownNow) body.insertBefore(detailsRow(r), next);
          else if (next && next.classList.contains("details-row")) body.removeChild(next);
        });
      }

      refilter();
      draw();
    }

    // The sort state on the table and its headings, for the next click and for assistive tools.

    // ---- Findings ----------------------------------------------------------

    // A finding's fields, by position; texts in "strings" are read with text().
    var SEVERITY = 0, FILE = 1, LINE = 2, TYPE = 3, RULE = 4, MESSAGE = 5, CLASS = 6, METHOD = 7, METRIC = 8,
        DETAILS = 9;
    var findings = data.findings;
    var types = data.types, rules = data.rules;
    function label(f) { return severities[f[SEVERITY]].toUpperCase(); }
    function typeText(f) { return types[f[TYPE]] + " " + rules[f[RULE]][0]; }

    // Detail names the page knows how to show; any other is listed by its name.
    var detailLabels = {
      cbo: "CBO", lcom: "LCOM", threshold: "Threshold", cyclomatic_complexity: "Cyclomatic complexity",
      lines: "Lines", method: "Method", variable_name: "Variable", variable_type: "Type",
      coupled_types: "Coupled types", branch_breakdown: "Branches", isolated_methods: "Methods that use no field",
      duplicate_size: "Lines duplicated", duplicate_copies: "Copies", duplicate_files: "Files",
    };
    var detailLists = {
      coupling_breakdown: ["Coupled to", "; "], cohesion_groups: ["Method groups", "; "],
      field_access_map: ["Fields each method uses", "; "], duplicate_locations: ["Other copies", ", "],
    };

    function copyButton(value) {
      var b = el("button", "btn copy", "Copy");
      b.type = "button";
      b.setAttribute("aria-label", "Copy " + value);
      b.addEventListener("click", function () {
        function done(ok) {
          b.textContent = ok ? "Copied" : "Press Ctrl+C";
          window.setTimeout(function () { b.textContent = "Copy"; }, 1500);
        }
        function fallback() {
          var area = el("textarea");
          area.value = value;
          area.setAttribute("readonly", "");
          area.className = "offscreen";
          document.body.appendChild(area);
          area.select();
          var ok = false;
          try {
            ok = document.execCommand("copy");
          } catch (e) {
            ok = false;
          }
          document.body.removeChild(area);
          done(ok);
        }
        if (navigator.clipboard && window.isSecureContext) {
          navigator.clipboard.writeText(value).then(function () { done(true); }, fallback);
        } else {
          fallback();
        }
      });
      return b;
    }

    function locationLine(value) {
      var box = el("div", "loc");
      box.appendChild(el("code", "", value));
      box.appendChild(copyButton(value));
      return box;
    }

    function facts(pairs) {
      var dl = el("dl", "facts");
      pairs.forEach(function (p) {
        if (p[1] === "" || p[1] === undefined) return;
        dl.appendChild(el("dt", "", p[0]));
        var dd = el("dd");
        if (p[1] instanceof Node) dd.appendChild(p[1]);
        else dd.textContent = p[1];
        dl.appendChild(dd);
      });
      return dl;
    }

    function findingDetails(r) {
      var f = findings[r];
      var box = el("div", "details");
      var details = {};
      var names = [];
      for (var k = 0; k + 1 < f[DETAILS].length; k += 2) {
        var name = text(f[DETAILS][k]);
        details[name] = text(f[DETAILS][k + 1]);
        names.push(name);
      }
      var used = { grasp_remediation: true, duplicate_snippet: true, source_file: true, source_lines: true,
                   duplicate_file: true, duplicate_lines: true };
      box.appendChild(locationLine(text(f[FILE]) + ":" + f[LINE]));
      if (f[MESSAGE].length > rowMessageLimit) box.appendChild(el("p", "message", f[MESSAGE]));

      var method = text(f[METHOD]);
      var pairs = [["Class", text(f[CLASS])], ["Method", method], ["Rule", rules[f[RULE]][0] + " " + rules[f[RULE]][1]],
                   ["Metric", f[METRIC] === null ? "" : String(f[METRIC])]];
      if (details.method === method) used.method = true;
      if (details.coupling_breakdown) used.coupled_types = true;
      names.forEach(function (name) {
        if (used[name] || detailLists[name]) return;
        pairs.push([detailLabels[name] || name.replace(/_/g, " "), details[name]]);
      });
      box.appendChild(facts(pairs));

      names.forEach(function (name) {
        var list = detailLists[name];
        if (!list) return;
        var items = details[name].split(list[1]).filter(function (s) { return s.trim() !== ""; });
        if (!items.length) return;
        var section = el("div", "detail-block");
        section.appendChild(el("h4", "", list[0]));
        var ul = el("ul");
        items.forEach(function (s) { ul.appendChild(el("li", "", s.trim())); });
        section.appendChild(ul);
        box.appendChild(section);
      });

      // The largest group stays; each other group that shares fields is a class waiting to be made.
      var moves = (details.cohesion_groups || "").split("; ").map(function (group, i) {
        var m = /^Group \d+: methods \[(.*)\] share fields \[(.+)\]$/.exec(group.trim());
        return m && i > 0 ? "Move methods " + m[1] + " with fields " + m[2] + " to a new class" : "";
      }).filter(function (s) { return s !== ""; });
      if (moves.length) {
        var split = el("div", "detail-block");
        split.appendChild(el("h4", "", "How to split"));
        var steps = el("ul");
        moves.forEach(function (s) { steps.appendChild(el("li", "", s)); });
        split.appendChild(steps);
        box.appendChild(split);
      }

      if (details.duplicate_file) {
        var copies = el("div", "detail-block");
        copies.appendChild(el("h4", "", "Duplicated lines"));
        var span = function (file, lines) { return locationLine(file + (lines ? ":" + lines : "")); };
        if (details.source_file) copies.appendChild(span(details.source_file, details.source_lines));
        copies.appendChild(span(details.duplicate_file, details.duplicate_lines));
        box.appendChild(copies);
      }
      if (details.duplicate_snippet) box.appendChild(el("pre", "snippet", details.duplicate_snippet));
      if (details.grasp_remediation) {
        var fix = el("div", "detail-block fix");
        fix.appendChild(el("h4", "", "How to fix"));
        fix.appendChild(el("p", "", details.grasp_remediation));
        box.appendChild(fix);
      }
      return box;
    }

    var violTable = document.getElementById("violTable");
    if (violTable) {
      var present = function (pick, size) {
        var seen = new Int32Array(size);
        findings.forEach(function (f) { seen[pick(f)]++; });
        return seen;
      };
      var typeTotals = present(function (f) { return f[TYPE]; }, types.length);
      var ruleTotals = present(function (f) { return f[RULE]; }, rules.length);
      var sevTotals = present(function (f) { return f[SEVERITY]; }, severities.length);
      var typeValues = [];
      typeTotals.forEach(function (c, t) { if (c > 0) typeValues.push({ value: t, label: types[t] }); });
      // Most findings first, as the table of counts above has them.
      typeValues.sort(function (a, b) { return typeTotals[b.value] - typeTotals[a.value]; });
      var ruleValues = [];
      ruleTotals.forEach(function (c, i) {
        if (c > 0) ruleValues.push({ value: i, label: rules[i][0] + " " + rules[i][1], title: types[rules[i][2]] });
      });
      var sevValues = [];
      [2, 1, 0].forEach(function (s) {
        if (sevTotals[s] > 0) {
          var name = severities[s];
          sevValues.push({ value: s, label: name.charAt(0).toUpperCase() + name.slice(1), badge: name });
        }
      });

      Grid({
        table: violTable,
        input: document.getElementById("violFilter"),
        facetBox: document.getElementById("violFacets"),
        rows: findings.length,
        facets: [
          { name: "severity", label: "Severity", size: severities.length, values: sevValues,
            value: function (r) { return findings[r][SEVERITY]; } },
          { name: "type", label: "GRASP pattern", size: types.length, values: typeValues,
            value: function (r) { return findings[r][TYPE]; } },
          { name: "rule", label: "Rule", size: rules.length, values: ruleValues,
            value: function (r) { return findings[r][RULE]; } },
        ],
        key: function (r, col) {
          var f = findings[r];
          switch (col) {
            case 0: return label(f);
            case 1: return text(f[FILE]);
            case 2: return String(f[LINE]);
            case 3: return typeText(f);
            default: return f[MESSAGE];
          }
        },
        search: function (r, has) {
          var f = findings[r];
          // The severity as shown, upper case, is the same text to a search that ignores case.
          return has(f[MESSAGE]) || has(text(f[FILE])) || has(severities[f[SEVERITY]]) || has(String(f[LINE])) ||
                 has(typeText(f)) || has(rules[f[RULE]][1]);
        },
        render: function (r) {
          var f = findings[r];
          var tr = el("tr");
          var sev = el("td", "sev");
          var expand = el("button", "expand");
          expand.type = "button";
          expand.setAttribute("aria-label", "Details");
          sev.appendChild(expand);
          var name = severities[f[SEVERITY]];
          sev.appendChild(el("span", "badge " + name, name.toUpperCase()));
          tr.appendChild(sev);
          tr.appendChild(pathCell(text(f[FILE])));
          tr.appendChild(el("td", "num mono line", String(f[LINE])));
          var type = el("td", "type");
          type.appendChild(el("span", "type-name", types[f[TYPE]]));
          type.appendChild(document.createTextNode(" "));
          var rule = el("span", "rule", rules[f[RULE]][0]);
          rule.title = rules[f[RULE]][1];
          type.appendChild(rule);
          tr.appendChild(type);
          var message = f[MESSAGE];
          if (message.length > rowMessageLimit) message = message.slice(0, rowMessageLimit) + "\u2026";
          tr.appendChild(el("td", "msg", message));
          return tr;
        },
        details: findingDetails,
      });
    }

    // ---- Classes -----------------------------------------------------------

    var classTable = document.getElementById("classTable");
    if (classTable) {
      // A class's fields, by position.
      var NAME = 0, QUALIFIED = 1, CLASS_FILE = 2, COUNTS = 3;  // methods, fields, CBO, findings from COUNTS on
      var classes = data.classes;
      Grid({
        table: classTable,
        input: document.getElementById("classFilter"),
        rows: classes.length,
        key: function (r, col) {
          var c = classes[r];
          if (col === 0) return c[NAME];
          if (col === 1) return text(c[CLASS_FILE]);
          return String(c[COUNTS + col - 2]);
        },
        search: function (r, has) {
          var c = classes[r];
          if (has(c[NAME]) || has(text(c[CLASS_FILE]))) return true;
          for (var i = COUNTS; i < c.length; i++) {
            if (has(String(c[i]))) return true;
          }
          return false;
        },
        render: function (r) {
          var c = classes[r];
          var tr = el("tr");
          var name = el("td", "name", c[NAME]);
          name.title = text(c[QUALIFIED]);
          tr.appendChild(name);
          tr.appendChild(pathCell(text(c[CLASS_FILE])));
          for (var i = COUNTS; i < c.length; i++) {
            var strong = i === c.length - 1 ? (c[i] > 0 ? " strong" : " zero") : "";
            tr.appendChild(el("td", "num" + strong, String(c[i])));
          }
          return tr;
        },
      });
    }
  }

  // ---- Small tables drawn in the page (findings per GRASP pattern) --------

  function setUpStaticTables() {
    document.querySelectorAll("table.sortable.static").forEach(function (table) {
      sortableHeads(table, function (col) {
        var dir = table.getAttribute("data-sort-col") === String(col) &&
                  table.getAttribute("data-sort-dir") === "asc" ? "desc" : "asc";
        var tbody = table.tBodies[0];
        var rows = Array.prototype.slice.call(tbody.rows);
        var key = function (row) { return row.cells[col] ? row.cells[col].textContent.trim() : ""; };
        rows.sort(function (a, b) {
          var x = key(a), y = key(b), nx = asNumber(x), ny = asNumber(y);
          var c = nx === nx && ny === ny ? nx - ny : compareText(x, y);
          return dir === "asc" ? c : -c;
        });
        rows.forEach(function (row) { tbody.appendChild(row); });
        markSorted(table, col, dir);
      });
    });
  }
})();
