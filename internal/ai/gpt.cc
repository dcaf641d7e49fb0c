// OpenAI: the chat-completions wire format with a bearer key.
#include "internal/ai/provider.h"

namespace corvantis::ai {
namespace {

// Binds the shared chat-completions exchange to one host, path and label, with settings that stay
// fixed after construction, so Chat keeps no state between calls.
class GPTClient final : public Client {
 public:
  explicit GPTClient(ProviderSettings settings) : settings(std::move(settings)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    return chatCompletion(settings,
                          endpoint(settings, "https://api.openai.com", "/v1/chat/completions"),
                          "OpenAI", prompt);
  }
  // Sizes the source excerpts: validation gives 0.6 of it, 72000 tokens, to source.
  int64_t MaxContextTokens() const override { return 120000; }
  std::string Name() const override { return "GPT/" + settings.model; }

 private:
  const ProviderSettings settings;
};

}  // namespace

std::unique_ptr<Client> newGPTClient(ProviderSettings settings) {
  return std::make_unique<GPTClient>(std::move(settings));
}

}  // namespace corvantis::ai
