// Draws each diagram block with Mermaid, and again in the other theme when the
// reader switches. A block keeps its source, so what is drawn into it can be
// changed without reloading; without the library (offline, or a copy that
// failed its integrity check) the source stays on the page as text.
(function () {
  "use strict";
  if (!window.mermaid) return;
  var root = document.documentElement;
  var blocks = Array.prototype.slice.call(document.querySelectorAll("pre.mermaid"));
  var sources = blocks.map(function (pre) { return pre.textContent; });
  // The page's own font: a web font online, the system's offline.
  var font = window.getComputedStyle(root).getPropertyValue("--font-sans").trim();

  function options(dark) {
    return { startOnLoad: false, securityLevel: "strict", theme: dark ? "dark" : "default", fontFamily: font };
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

  var loaded = false;
  function draw() {
    blocks.forEach(function (pre, i) {
      pre.removeAttribute("data-processed");
      pre.textContent = sources[i];
    });
    return window.mermaid.run({ nodes: blocks }).then(function () {
      if (zoomBtn) {
        zoomBtn.hidden = false;
        applyZoom();
      }
    });
  }

  window.mermaid.initialize(options(root.classList.contains("dark")));
  window.addEventListener("load", function () {
    loaded = true;
    draw();
  });
  document.addEventListener("themechange", function (e) {
    window.mermaid.initialize(options(e.detail.dark));
    if (loaded) draw();
  });
})();
