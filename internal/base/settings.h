// Addresses and names that belong to the product rather than to any one
// command; they live here so that changing one is a one-line edit.
#pragma once

#include <string_view>

namespace corvantis::settings {

/// The product's web address, shown in the root help.
inline constexpr std::string_view kWebsiteURL = "https://corvantis.dev";
/// The source repository's address, shown in the root help.
inline constexpr std::string_view kRepositoryURL = "https://github.com/corvantis/corvantis";
/// The dashboard's base address; pattern pages live under /dashboard/patterns/.
inline constexpr std::string_view kDashboardURL = "https://corvantis.dev";
/// The results service's base URL, the default of --api-url.
inline constexpr std::string_view kResultsServiceURL = "https://api.corvantis.dev";
/// The prefix of results service tokens, shown in help texts.
inline constexpr std::string_view kTokenPrefix = "cvt_";
/// The online Mermaid editor's host name, shown in the diagram help.
inline constexpr std::string_view kMermaidEditorHost = "mermaid.live";

}  // namespace corvantis::settings
