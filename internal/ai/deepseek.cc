// DeepSeek: the chat-completions wire format with a bearer key.
#include "internal/ai/provider.h"

namespace corvantis::ai {
namespace {

class DeepseekClient final : public Client {
 public:
  explicit DeepseekClient(ProviderSettings settings) : settings(std::move(settings)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    // The host is a default that a configured base URL replaces, as in the tests. "Deepseek"
    // becomes part of the error texts, such as "Deepseek API error: rate limited".
    return chatCompletion(settings,
                          endpoint(settings, "https://api.deepseek.com", "/chat/completions"),
                          "Deepseek", prompt);
  }
  int64_t MaxContextTokens() const override { return 60000; }
  std::string Name() const override { return "Deepseek/" + settings.model; }

 private:
  const ProviderSettings settings;
};

}  // namespace

// The class is local to its file, so other code can obtain one only here.
std::unique_ptr<Client> newDeepseekClient(ProviderSettings settings) {
  return std::make_unique<DeepseekClient>(std::move(settings));
}

}  // namespace corvantis::ai
