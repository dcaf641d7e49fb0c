// Claude: the messages API, the system prompt in its own key, the key in
// "x-api-key".
#include "internal/ai/provider.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

// Sends a prompt as a single user message and picks the answer out of the list of content blocks
// that comes back. Chat wraps send, which stops at the first failure: the request, an error in the
// reply, then the shape of the content. The settings are const, so calls leave the client
// unchanged.
class ClaudeClient final : public Client {
 public:
  explicit ClaudeClient(ProviderSettings s) : settings(std::move(s)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    return shownOutcome(send(prompt), settings.apiKey);
  }

  int64_t MaxContextTokens() const override { return 180000; }
  std::string Name() const override { return "Claude/" + settings.model; }

 private:
  Result<std::string> send(const std::string& prompt) const {
    nlohmann::ordered_json body;
    body["model"] = settings.model;
    body["max_tokens"] = kMaxTokens;
    body["temperature"] = 0;
    // With no system prompt the key is left out of the body altogether instead of being sent
    // empty.
    if (!systemPrompt.empty()) body["system"] = systemPrompt;
    body["messages"] = nlohmann::ordered_json::array({{{"role", "user"}, {"content", prompt}}});

    auto reply = postJSON(settings, endpoint(settings, "https://api.anthropic.com", "/v1/messages"),
                          {{"x-api-key", settings.apiKey}, {"anthropic-version", "2023-06-01"}}, body);
    if (!reply) return std::unexpected(reply.error());
    auto error = errorMessage(*reply);
    if (!error) return std::unexpected(error.error());
    if (*error) return Fail("Claude API error: " + **error);

    auto content = field(*reply, "content", json::value_t::array);
    if (!content) return std::unexpected(content.error());
    if (!*content || (*content)->empty()) return Fail("no response from Claude");
    // The first text block decides the result: if the second of three blocks is the first with
    // type "text", its text is returned and the third is not looked at. Null blocks are passed
    // over, but a number or string met before the text fails the whole reply.
    for (const json& block : **content) {
      if (block.is_null()) continue;
      if (!block.is_object()) return Fail("cannot decode response: \"content\" has the wrong type");
      auto type = stringField(block, "type");
      if (!type) return std::unexpected(type.error());
      if (*type == "text") return stringField(block, "text");
    }
    return Fail("no text content in Claude response");
  }

  const ProviderSettings settings;
};

}  // namespace

std::unique_ptr<Client> newClaudeClient(ProviderSettings settings) {
  return std::make_unique<ClaudeClient>(std::move(settings));
}

}  // namespace corvantis::ai
