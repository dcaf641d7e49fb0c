// Groq: the chat-completions wire format with a bearer key.
#include "internal/ai/provider.h"

namespace corvantis::ai {
namespace {

// Supplies host, path and label to the shared chat-completions exchange; a baseURL in the settings
// replaces the host but not the path, which keeps its /openai prefix.
class GroqClient final : public Client {
 public:
  explicit GroqClient(ProviderSettings settings) : settings(std::move(settings)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    return chatCompletion(settings,
                          endpoint(settings, "https://api.groq.com", "/openai/v1/chat/completions"),
                          "Groq", prompt);
  }
  // A small window means short excerpts: 16800 tokens of source when validating.
  int64_t MaxContextTokens() const override { return 28000; }
  std::string Name() const override { return "Groq/" + settings.model; }

 private:
  const ProviderSettings settings;
};

}  // namespace

std::unique_ptr<Client> newGroqClient(ProviderSettings settings) {
  return std::make_unique<GroqClient>(std::move(settings));
}

}  // namespace corvantis::ai
