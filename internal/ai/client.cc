// The factory and the system prompt. Providers are rows of one table, in the
// order users are offered them: the name (and an alias also accepted), the
// environment variable holding the key, the default model, and either a
// constructor for a wire format of its own or the chat-completions service.
#include "internal/ai/client.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "internal/ai/gof.h"
#include "internal/ai/provider.h"
#include "internal/ai/system_prompt.h"
#include "internal/base/strings.h"
#include "internal/base/text_template.h"

namespace corvantis::ai {
namespace {

// Picks a provider by name, finds its key and model, and builds the matching client. The table
// drives the lookup, the names listed in the error text and the public list of names, so a new row
// reaches all three. The system prompt is built separately, once, during static initialisation,
// and is shared by the clients through a view.
struct ProviderEntry {
  std::string_view name;
  std::string_view alias;  // accepted as well, never listed
  std::string_view keyVariable;
  std::string_view defaultModel;
  std::unique_ptr<Client> (*make)(ProviderSettings);  // null for a chat-completions service
  ChatService chat;
};

constexpr ProviderEntry kProviders[] = {
    {"deepseek",
     "",
     "DEEPSEEK_API_KEY",
     "deepseek-chat",
     nullptr,
     {"Deepseek", "Deepseek", "https://api.deepseek.com", "/chat/completions", 60000}},
    {"claude", "anthropic", "ANTHROPIC_API_KEY", "claude-sonnet-4-20250514", newClaudeClient, {}},
    {"gemini", "google", "GEMINI_API_KEY", "gemini-2.0-flash", newGeminiClient, {}},
    {"gpt",
     "openai",
     "OPENAI_API_KEY",
     "gpt-4o",
     nullptr,
     {"OpenAI", "GPT", "https://api.openai.com", "/v1/chat/completions", 120000}},
    {"groq",
     "",
     "GROQ_API_KEY",
     "llama-3.3-70b-versatile",
     nullptr,
     {"Groq", "Groq", "https://api.groq.com", "/openai/v1/chat/completions", 28000}},
};

const ProviderEntry* findProvider(std::string_view name) {
  for (const auto& entry : kProviders) {
    // The match is exact and case-sensitive. Without the emptiness test, an empty name would match
    // any row whose alias is empty.
    if (entry.name == name || (!entry.alias.empty() && entry.alias == name)) return &entry;
  }
  return nullptr;
}

// "'a', 'b', or 'c'"
std::string listedNames() {
  std::string out;
  auto names = ProviderNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // With five names, the second to fourth are preceded by ", " and the fifth by ", or ".
    if (i > 0) out += i + 1 == names.size() ? ", or " : ", ";
    out += "'";
    out += names[i];
    out += "'";
  }
  return out;
}

std::string environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  // An unset variable gives a null pointer, which must not be used to construct a string. Unset
  // and empty both come back as empty, so NewClient treats them alike.
  return value ? std::string(value) : std::string();
}

// The catalog part of the system prompt comes from the pattern table.
std::string buildSystemPrompt() {
  nlohmann::json categories = nlohmann::json::array();
  for (const GoFCategory& category : kGoFCategories) {
    nlohmann::json patterns = nlohmann::json::array();
    for (const GoFPattern& p : kGoFPatterns) {
      // The whole pattern table is scanned for each category, so patterns keep their table order
      // within it. One whose category matches no listed name is silently left out of the prompt.
      if (p.Category != category.Name) continue;
      patterns.push_back(
          {{"number", p.Number}, {"name", std::string(p.Name)}, {"intent", std::string(p.Intent)}});
    }
    // Braced entries are evaluated left to right, so the count is read before the array is moved
    // from. With the two entries swapped it would be 0.
    categories.push_back({{"title", base::ToUpperASCII(category.Name)},
                          {"count", patterns.size()},
                          {"patterns", std::move(patterns)}});
  }
  return base::RenderText(kSystemPromptTemplate, {{"categories", std::move(categories)}});
}

// Must stay defined above systemPrompt: dynamic initialisation within a file follows the order of
// definition, and the view needs a string already built.
const std::string kSystemPromptText = buildSystemPrompt();

}  // namespace

const std::string_view systemPrompt = kSystemPromptText;

std::span<const std::string_view> ProviderNames() {
  static constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kProviders)> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = kProviders[i].name;
    return names;
  }();
  // The span points into a static array, so it stays valid after the call.
  return kNames;
}

Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config) {
  return NewClient(config, kRequestTimeout);
}

Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config, std::chrono::milliseconds timeout) {
  if (!config.Enabled) return Fail("AI is not enabled");

  // May be null here. The key is checked first, so an unknown provider with no key gets the
  // message about the key, not the one about the provider.
  const ProviderEntry* provider = findProvider(config.Provider);
  std::string key = config.APIKey;
  // The configured key wins, then AI_API_KEY, then the provider's own variable. For "gpt" with
  // both AI_API_KEY and OPENAI_API_KEY set, the former is used.
  if (key.empty()) key = environment("AI_API_KEY");
  if (key.empty() && provider) key = environment(provider->keyVariable);
  if (key.empty()) {
    return Fail("API key not provided: set ai.api_key in config or AI_API_KEY environment variable");
  }
  if (!provider) {
    return Fail("unsupported AI provider: " + config.Provider + " (use " + listedNames() + ")");
  }

  ProviderSettings settings;
  settings.apiKey = std::move(key);
  settings.model = config.Model.empty() ? std::string(provider->defaultModel) : config.Model;
  settings.baseURL = config.BaseURL;
  settings.timeout = timeout;
  // A null constructor marks a row served by the shared chat client, the only case in which its
  // chat column is read.
  if (provider->make == nullptr) return newChatClient(provider->chat, std::move(settings));
  return provider->make(std::move(settings));
}

}  // namespace corvantis::ai
