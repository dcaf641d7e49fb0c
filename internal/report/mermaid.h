// The Mermaid build the page draws its diagram with. The online page loads it
// from the CDN under this integrity hash; the offline page carries the same
// file inline and packed, taken at build time from the npm package pinned in mermaid/
// and checked there against the same hash (cmake/mermaid_bundle.cmake reads
// both constants from this file), so the two pages can never run different code.
#pragma once

#include <string_view>

namespace corvantis::report {

inline constexpr std::string_view kMermaidVersion = "11.17.2";
inline constexpr std::string_view kMermaidIntegrity =
    "sha384-EOXBFmc3gx5mb+vn0vPvvGqACToJD24hhacX5Yx+8NUUQrHIle/Qi5Bg9o3zKwW2";

/// The pinned mermaid.min.js, byte for byte; empty in a build configured
/// with CORVANTIS_HTML_OFFLINE=OFF.
std::string_view MermaidBundle();
/// The same, packed as the page carries it (packed.h); empty likewise.
std::string_view PackedMermaidBundle();

}  // namespace corvantis::report
