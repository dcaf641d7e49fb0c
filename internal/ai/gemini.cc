// Gemini: generateContent with the key in the query string. Model and key are
// percent-encoded so that neither can change the request's path or query.
#include "internal/ai/provider.h"
#include "internal/base/http.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

class GeminiClient final : public Client {
 public:
  explicit GeminiClient(ProviderSettings s) : settings(std::move(s)) {}

  Result<std::string> Chat(const std::string& prompt) const override {
    // All outcomes of send, replies as well as errors, pass through here with the key, so a key
    // echoed by the provider is masked. A new return inside send needs no masking of its own.
    return shownOutcome(send(prompt), settings.apiKey);
  }

  int64_t MaxContextTokens() const override { return 900000; }
  std::string Name() const override { return "Gemini/" + settings.model; }

 private:
  Result<std::string> send(const std::string& prompt) const {
    using ojson = nlohmann::ordered_json;
    // The ordered type keeps the fields in the order they are added; the tests compare the body as
    // text.
    ojson body;
    body["contents"] = ojson::array({{{"parts", ojson::array({{{"text", prompt}}})}, {"role", "user"}}});
    body["systemInstruction"] = {{"parts", ojson::array({{{"text", systemPrompt}}})}};
    body["generationConfig"] = {{"temperature", 0}, {"maxOutputTokens", kMaxTokens}};

    // A key "k&model=x" goes out as "k%26model%3Dx" and stays one parameter.
    std::string path = "/v1beta/models/" + base::Escape(settings.model) +
                       ":generateContent?key=" + base::Escape(settings.apiKey);
    auto reply =
        postJSON(settings, endpoint(settings, "https://generativelanguage.googleapis.com", path), {}, body);
    if (!reply) return std::unexpected(reply.error());
    // Checked before the candidates, so an error object wins over any answer beside it.
    auto error = errorMessage(*reply);
    if (!error) return std::unexpected(error.error());
    if (*error) return Fail("Gemini API error: " + **error);

    auto candidates = field(*reply, "candidates", json::value_t::array);
    if (!candidates) return std::unexpected(candidates.error());
    if (!*candidates || (*candidates)->empty()) return Fail("no response from Gemini");
    const json& first = (**candidates)[0];
    // A null entry is let through and ends as "no text content"; a number or string is a decoding
    // error.
    if (!first.is_null() && !first.is_object()) {
      return Fail("cannot decode response: \"candidates\" has the wrong type");
    }
    // Points into *reply, which outlives it. It stays null when content or parts is absent, as in
    // {"finishReason":"SAFETY"}.
    const json* parts = nullptr;
    if (first.is_object()) {
      auto content = field(first, "content", json::value_t::object);
      if (!content) return std::unexpected(content.error());
      if (*content) {
        auto found = field(**content, "parts", json::value_t::array);
        if (!found) return std::unexpected(found.error());
        parts = *found;
      }
    }
    if (!parts || parts->empty()) return Fail("no text content in Gemini response");
    const json& part = (*parts)[0];
    // A null part counts as an empty answer, not a failure. Later parts are ignored.
    if (part.is_null()) return std::string();
    if (!part.is_object()) return Fail("cannot decode response: \"parts\" has the wrong type");
    return stringField(part, "text");
  }

  const ProviderSettings settings;
};

}  // namespace

std::unique_ptr<Client> newGeminiClient(ProviderSettings settings) {
  return std::make_unique<GeminiClient>(std::move(settings));
}

}  // namespace corvantis::ai
