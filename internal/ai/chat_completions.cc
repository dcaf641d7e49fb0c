// The chat-completions wire format with a bearer key, spoken by DeepSeek,
// OpenAI and Groq alike. What differs between them is a ChatService, one row
// each in the provider table (client.cc).
#include "internal/ai/provider.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

// Sends a prompt as one request and turns the JSON reply into the answer text or an error. Chat
// passes whatever send returns, success or failure, through shownOutcome together with the key, so
// no outcome reaches the caller directly. The service row supplies host, path, label and context
// size, and the settings supply model and key. Both are const members held by value, so nothing in
// the client changes between calls.
class ChatClient final : public Client {
 public:
  ChatClient(const ChatService& row, ProviderSettings s) : service(row), settings(std::move(s)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    return shownOutcome(send(prompt), settings.apiKey);
  }
  int64_t MaxContextTokens() const override { return service.contextTokens; }
  std::string Name() const override { return std::string(service.prefix) + "/" + settings.model; }

 private:
  Result<std::string> send(const std::string& prompt) const {
    nlohmann::ordered_json body;
    body["model"] = settings.model;
    body["messages"] = nlohmann::ordered_json::array({
        {{"role", "system"}, {"content", systemPrompt}},
        {{"role", "user"}, {"content", prompt}},
    });
    body["temperature"] = 0;
    body["max_tokens"] = kMaxTokens;

    auto reply = postJSON(settings, endpoint(settings, service.host, service.path),
                          {{"Authorization", "Bearer " + settings.apiKey}}, body);
    if (!reply) return std::unexpected(reply.error());
    auto error = errorMessage(*reply);
    if (!error) return std::unexpected(error.error());
    // An error reported in the reply is returned before "choices" is looked at, so the caller sees
    // the service's own message and not "no response".
    if (*error) return Fail(std::string(service.label) + " API error: " + **error);

    auto choices = field(*reply, "choices", json::value_t::array);
    if (!choices) return std::unexpected(choices.error());
    // Absent and empty lists both stop here, which keeps the index 0 below in range.
    if (!*choices || (*choices)->empty()) return Fail("no response from " + std::string(service.label));
    const json& first = (**choices)[0];
    // A null first choice, like one without a message further down, counts as an empty answer and
    // not as a failure.
    if (first.is_null()) return std::string();
    if (!first.is_object()) return Fail("cannot decode response: \"choices\" has the wrong type");
    auto message = field(first, "message", json::value_t::object);
    if (!message) return std::unexpected(message.error());
    if (!*message) return std::string();
    return stringField(**message, "content");
  }

  const ChatService service;
  const ProviderSettings settings;
};

}  // namespace

std::unique_ptr<Client> newChatClient(const ChatService& service, ProviderSettings settings) {
  return std::make_unique<ChatClient>(service, std::move(settings));
}

}  // namespace corvantis::ai
