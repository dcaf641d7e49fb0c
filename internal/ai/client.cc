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
#include "internal/base/strings.h"

namespace corvantis::ai {
namespace {

struct ProviderEntry {
  std::string_view name;
  std::string_view alias;  // accepted as well, never listed
  std::string_view keyVariable;
  std::string_view defaultModel;
  std::unique_ptr<Client> (*make)(ProviderSettings);  // null for a chat-completions service
  ChatService chat;
};

constexpr ProviderEntry kProviders[] = {
    {"deepseek", "", "DEEPSEEK_API_KEY", "deepseek-chat", nullptr,
     {"Deepseek", "Deepseek", "https://api.deepseek.com", "/chat/completions", 60000}},
    {"claude", "anthropic", "ANTHROPIC_API_KEY", "claude-sonnet-4-20250514", newClaudeClient, {}},
    {"gemini", "google", "GEMINI_API_KEY", "gemini-2.0-flash", newGeminiClient, {}},
    {"gpt", "openai", "OPENAI_API_KEY", "gpt-4o", nullptr,
     {"OpenAI", "GPT", "https://api.openai.com", "/v1/chat/completions", 120000}},
    {"groq", "", "GROQ_API_KEY", "llama-3.3-70b-versatile", nullptr,
     {"Groq", "Groq", "https://api.groq.com", "/openai/v1/chat/completions", 28000}},
};

const ProviderEntry* findProvider(std::string_view name) {
  for (const auto& entry : kProviders) {
    if (entry.name == name || (!entry.alias.empty() && entry.alias == name)) return &entry;
  }
  return nullptr;
}

// "'a', 'b', or 'c'"
std::string listedNames() {
  std::string out;
  auto names = ProviderNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? ", or " : ", ";
    out += "'";
    out += names[i];
    out += "'";
  }
  return out;
}

std::string environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

std::string buildSystemPrompt() {
  std::string s =
      "You are an expert Java code reviewer for Corvantis, a static analysis tool. "
      "Your role is to validate code-quality violations and to suggest design patterns.\n"
      "\n"
      "CRITICAL RULES FOR DETERMINISTIC ANALYSIS:\n"
      "1. Be strict and consistent: give the same judgment for the same violations and code.\n"
      "2. Decide on objective criteria only, never on opinion.\n"
      "3. A violation is a TRUE POSITIVE if and only if the metric clearly exceeds the threshold "
      "and the code structure genuinely violates the principle.\n"
      "4. A violation is a FALSE POSITIVE if (a) it follows a well-known framework or library "
      "pattern, (b) it is a standard Java idiom (DTO, Builder and the like), or (c) the threshold "
      "is borderline and the design is justified.\n"
      "5. When in doubt, CONFIRM the violation (err on the side of reporting).\n"
      "6. Never invent new violations; only confirm or reject those given.\n"
      "7. For pattern suggestions, suggest ONLY from the 23 GoF patterns listed below.\n"
      "\n"
      "GRASP PRINCIPLES REFERENCE:\n"
      "- Information Expert: Give a responsibility to the class that has the most information "
      "needed to fulfil it.\n"
      "- Creator: Give the responsibility of creating an object to the class that aggregates or "
      "contains it.\n"
      "- Low Coupling: Minimise the dependencies between classes.\n"
      "- High Cohesion: Keep the responsibilities of a class focused and related.\n"
      "- Controller: Let a non-UI class receive and handle system events.\n"
      "- Polymorphism: Use polymorphic operations instead of conditionals on type.\n"
      "- Pure Fabrication: Introduce an artificial class to reach low coupling and high "
      "cohesion.\n"
      "- Indirection: Let an intermediate object decouple two elements.\n"
      "- Protected Variations: Shield elements from the variations of other elements behind "
      "stable interfaces.\n"
      "\n"
      "THE 23 GoF DESIGN PATTERNS CATALOG:\n";
  for (std::string_view category : kGoFCategories) {
    int count = 0;
    for (const auto& p : kGoFPatterns) count += p.Category == category;
    s += "\n=== ";
    s += base::ToUpperASCII(category);
    s += " PATTERNS (" + std::to_string(count) + ") ===\n";
    for (const auto& p : kGoFPatterns) {
      if (p.Category != category) continue;
      s += std::to_string(p.Number) + ". ";
      s += p.Name;
      s += ": ";
      s += p.Intent;
      s += '\n';
    }
  }
  s += "\n"
       "Use the exact pattern names from the catalog above. Suggest only patterns that genuinely "
       "apply to the detected issues. Prefer fewer, highly relevant suggestions over many weak "
       "ones.";
  return s;
}

const std::string kSystemPromptText = buildSystemPrompt();

}  // namespace

const std::string_view systemPrompt = kSystemPromptText;

std::span<const std::string_view> ProviderNames() {
  static constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kProviders)> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = kProviders[i].name;
    return names;
  }();
  return kNames;
}

Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config) {
  return NewClient(config, kRequestTimeout);
}

Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config,
                                          std::chrono::milliseconds timeout) {
  if (!config.Enabled) return Fail("AI is not enabled");

  const ProviderEntry* provider = findProvider(config.Provider);
  std::string key = config.APIKey;
  if (key.empty()) key = environment("AI_API_KEY");
  if (key.empty() && provider) key = environment(provider->keyVariable);
  if (key.empty()) {
    return Fail(
        "API key not provided: set ai.api_key in config or AI_API_KEY environment variable");
  }
  if (!provider) {
    return Fail("unsupported AI provider: " + config.Provider + " (use " + listedNames() + ")");
  }

  ProviderSettings settings;
  settings.apiKey = std::move(key);
  settings.model = config.Model.empty() ? std::string(provider->defaultModel) : config.Model;
  settings.baseURL = config.BaseURL;
  settings.timeout = timeout;
  if (provider->make == nullptr) return newChatClient(provider->chat, std::move(settings));
  return provider->make(std::move(settings));
}

}  // namespace corvantis::ai
