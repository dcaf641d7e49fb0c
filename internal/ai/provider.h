// What the five provider clients share: their settings, the JSON exchange and
// the readers for the reply records. Internal to the AI review.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/ai/client.h"
#include "internal/base/error.h"

namespace corvantis::ai {

inline constexpr int kMaxTokens = 4096;

/// The largest provider reply read. Decoding JSON can take some 30 times the
/// text's size (an array of empty objects does), and the model's text may be
/// decoded a second time; a real reply is a few kilobytes.
inline constexpr size_t kMaxReplyBytes = size_t{16} << 20;

struct ProviderSettings {
  std::string apiKey;
  std::string model;
  std::string baseURL;  // scheme and host; empty: the provider's public host
  std::chrono::milliseconds timeout = kRequestTimeout;
};

/// What sets apart one provider that speaks the chat-completions format
/// (system and user message, bearer key) from another.
struct ChatService {
  std::string_view label;   // in "<label> API error: ..." and "no response from <label>"
  std::string_view prefix;  // Name() is the prefix, "/" and the model
  std::string_view host;    // scheme and host of the public endpoint
  std::string_view path;
  int64_t contextTokens = 0;
};

std::unique_ptr<Client> newClaudeClient(ProviderSettings settings);
std::unique_ptr<Client> newGeminiClient(ProviderSettings settings);
std::unique_ptr<Client> newChatClient(const ChatService& service, ProviderSettings settings);

/// The endpoint: baseURL (or defaultHost) without trailing "/", then path.
std::string endpoint(const ProviderSettings& settings, std::string_view defaultHost, std::string_view path);

/// POSTs the JSON body and decodes the reply of any status as JSON.
Result<nlohmann::json> postJSON(const ProviderSettings& settings, const std::string& url,
                                std::vector<std::pair<std::string, std::string>> headers,
                                const nlohmann::ordered_json& body);

// Readers of reply fields: a missing key or null reads as absent; any other
// type than the expected one is a decoding error.
Result<const nlohmann::json*> field(const nlohmann::json& object, std::string_view key,
                                    nlohmann::json::value_t type);
Result<std::string> stringField(const nlohmann::json& object, std::string_view key);

/// The "message" of a present "error" object, or nothing.
Result<std::optional<std::string>> errorMessage(const nlohmann::json& reply);

/// The outcome with every occurrence of the key masked: a provider may echo
/// what it was sent, and the key must reach no message or report. The key is
/// found in any mix of JSON and percent escapes and in base64 (standard or
/// URL-safe, padded or not, alone or inside a longer encoding such as a
/// Basic credential). Keys under 4 bytes are left alone.
Result<std::string> withoutKey(Result<std::string> outcome, const std::string& key);

/// What Chat returns: withoutKey, then an error's text cut to
/// base::kMaxReplyShown bytes and made inert, since it reaches the terminal
/// and a provider may answer with megabytes or with escapes.
Result<std::string> shownOutcome(Result<std::string> outcome, const std::string& key);

}  // namespace corvantis::ai
