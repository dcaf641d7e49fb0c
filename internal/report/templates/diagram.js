// Draws each diagram block with Mermaid, and again in the other theme when the
// reader switches. The library waits in the page as #diagramLibrary, a script
// of a type the browser does not run: by its address and integrity hash, or
// inline. It is run when a diagram first comes near the screen, since
// compiling it takes seconds on a slow machine and the tables come first.
// A block keeps its source, so what is drawn into it can be changed without
// reloading; without the library (offline, or a copy that fails its integrity
// check) the source stays on the page as text.
(function () {
  "use strict";
  var root = document.documentElement;
  var library = document.getElementById("diagramLibrary");
  var blocks = Array.prototype.slice.call(document.querySelectorAll("pre.mermaid"));
  if (!library || !blocks.length) return;
  var sources = blocks.map(function (pre) { return pre.textContent; });

  function options(dark) {
    // The page's own font: a web font online, the system's offline.
    var font = window.getComputedStyle(root).getPropertyValue("--font-sans").trim();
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
        } else {
          script.textContent = library.textContent;
          document.head.appendChild(script);
          if (window.mermaid) resolve();
          else reject(new Error("the diagram library did not run"));
        }
      });
    }
    return loading;
  }

  var drawn = false;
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
  function start() {
    loadLibrary().then(function () {
      window.mermaid.initialize(options(root.classList.contains("dark")));
      drawn = true;
      return draw();
    }, function () {
      // No library: the source stays readable.
    });
  }

  document.addEventListener("themechange", function (e) {
    if (!drawn) return;
    window.mermaid.initialize(options(e.detail.dark));
    draw();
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
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watch);
  else watch();
})();
