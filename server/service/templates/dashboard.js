// Draws the class diagram with the Mermaid build this server serves itself;
// without it the diagram's source stays on the page as text.
(function () {
  "use strict";
  var blocks = document.querySelectorAll("pre.mermaid");
  if (!blocks.length || typeof window.mermaid === "undefined") return;
  window.mermaid.initialize({ startOnLoad: false, securityLevel: "strict", theme: "dark" });
  window.mermaid.run({ nodes: blocks }).then(function () {
    document.documentElement.setAttribute("data-diagram", "drawn");
  }, function (err) {
    document.documentElement.setAttribute("data-diagram", "failed");
    if (window.console) window.console.error(err);
  });
})();
