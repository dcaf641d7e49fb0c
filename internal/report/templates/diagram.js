// Draws each diagram block with Mermaid, and again in the other theme when the
// reader switches. The library waits in the page as #diagramLibrary, a script
// of a type the browser does not run: by its address and integrity hash, or
// inline, packed as the report data is. It is run when a diagram first comes near the screen, since
// compiling it takes seconds on a slow machine and the tables come first.
// A block keeps its source, so what is drawn into it can be changed without
// reloading; without the library (offline, or a copy that fails its integrity
// check) the source stays on the page as text.
//
// Mermaid replaces a text longer than its limit with an error diagram. The
// page sets the limit itself (the section's data-max-text) and never hands
// the library a longer text: such a diagram is named and not drawn. A project
// whose class diagram is that long gets its package diagram, and a chooser
// (#diagramPackage) that draws one package's class diagram from the texts in
// the inert block #packageDiagrams.
(function () {
  "use strict";
  var root = document.documentElement;
  var library = document.getElementById("diagramLibrary");
  var blocks = Array.prototype.slice.call(document.querySelectorAll("pre.mermaid"));
  if (!library || !blocks.length) return;
  var sources = blocks.map(function (pre) { return pre.textContent; });
  var section = document.getElementById("diagram");
  var maxText = Number(section && section.getAttribute("data-max-text")) || 50000;
  var chooser = document.getElementById("diagramPackage");

  function options(dark) {
    // The page's own font: a web font online, the system's offline.
    var font = window.getComputedStyle(root).getPropertyValue("--font-sans").trim();
    return { startOnLoad: false, securityLevel: "strict", theme: dark ? "dark" : "default", fontFamily: font,
             maxTextSize: maxText };
  }

  // The diagram fits the page width at first; "Actual size" shows it at its
  // natural size with scroll bars, which large projects need to be legible.
  var zoomBtn = document.getElementById("diagramZoom");
  var actual = false;
  function applyZoom() {
    blocks.forEach(function (pre) {
      var svg = pre.querySelector("svg");
      if (!svg) return;
      var natural = parseFloat(svg.style.maxWidth) || svg.viewBox.baseVal.width;
      pre.parentElement.classList.toggle("actual", actual);
      svg.style.width = actual && natural ? natural + "px" : "";
    });
    zoomBtn.textContent = actual ? "Fit to width" : "Actual size";
  }
  if (zoomBtn) zoomBtn.addEventListener("click", function () { actual = !actual; applyZoom(); });

  // Runs the library once; the browser checks an address against its
  // integrity hash, and inline text against the page's policy, as for any script.
  var loading = null;
  function loadLibrary() {
    if (!loading) {
      loading = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        if (library.hasAttribute("src")) {
          script.src = library.getAttribute("src");
          script.integrity = library.getAttribute("integrity");
          script.crossOrigin = "anonymous";
          script.onload = resolve;
          script.onerror = reject;
          document.head.appendChild(script);
        } else if (window.corvantisReport) {
          // Packed as the report data is.
          window.corvantisReport.readText("diagramLibrary").then(function (text) {
            script.textContent = text;
            document.head.appendChild(script);
            if (window.mermaid) resolve();
            else reject(new Error("the diagram library did not run"));
          }, reject);
        } else {
          reject(new Error("the page script is missing"));
        }
      });
    }
    return loading;
  }

  // A diagram too long to draw is named, with the way to get it, in its place.
  function tooLong(pre, source) {
    pre.setAttribute("data-processed", "true");
    pre.textContent = "";
    var note = document.createElement("p");
    note.className = "diagram-message";
    note.textContent = "This diagram is " + source.length.toLocaleString("en") + " characters long, more than the " +
      "page draws (" + maxText.toLocaleString("en") + "). corvantis diagram " +
      (chooser && chooser.value === "" ? "--level package" : "--split-packages") + " writes it to a file.";
    pre.appendChild(note);
  }

  var drawn = false, started = false;
  var drawing = Promise.resolve();
  // One drawing at a time: a choice or a theme switch made while the library
  // draws waits for it.
  function redraw() {
    drawing = drawing.then(draw, draw);
    return drawing;
  }
  function draw() {
    var nodes = [];
    blocks.forEach(function (pre, i) {
      if (sources[i].length > maxText) return tooLong(pre, sources[i]);
      pre.removeAttribute("data-processed");
      pre.textContent = sources[i];
      nodes.push(pre);
    });
    return window.mermaid.run({ nodes: nodes }).then(function () {
      if (zoomBtn) {
        zoomBtn.hidden = false;
        applyZoom();
      }
      document.dispatchEvent(new CustomEvent("diagramdrawn"));
    });
  }
  function start() {
    if (started) return;
    started = true;
    loadLibrary().then(function () {
      window.mermaid.initialize(options(root.classList.contains("dark")));
      drawn = true;
      return redraw();
    }, function () {
      // No library: the source stays readable.
    });
  }

  // The package chooser: the first block shows the package diagram or the
  // chosen package's class diagram.
  var perPackage = null;
  if (chooser) {
    var packagesSource = sources[0];
    chooser.addEventListener("change", function () {
      if (!perPackage) {
        var report = window.corvantisReport;
        perPackage = report ? report.readBlock("packageDiagrams").catch(function () { return null; })
                            : Promise.resolve(null);
      }
      var value = chooser.value;
      perPackage.then(function (texts) {
        if (chooser.value !== value) return;  // a later choice is on its way
        var chosen = value === "" ? packagesSource : texts && texts[Number(value)];
        sources[0] = typeof chosen === "string" ? chosen : "";
        // Before the library has run, the drawing it starts takes the choice.
        if (drawn) redraw();
        else start();
      });
    });
  }

  document.addEventListener("themechange", function (e) {
    if (!drawn) return;
    window.mermaid.initialize(options(e.detail.dark));
    redraw();
  });
  // Watched from when the tables are drawn: before, the page is short and
  // every diagram looks near.
  function watch() {
    if (!window.IntersectionObserver) return start();
    var near = new IntersectionObserver(function (entries) {
      if (!entries.some(function (e) { return e.isIntersecting; })) return;
      near.disconnect();
      start();
    }, { rootMargin: "100% 0px" });
    blocks.forEach(function (pre) { near.observe(pre); });
  }
  if (window.corvantisReport) window.corvantisReport.tablesDrawn.then(watch);
  else if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watch);
  else watch();
})();
