// One small interface over the language-model providers. Every exchange is a
// single-turn chat: the fixed system prompt and one user prompt go out in one
// POST, the text of the first answer comes back; no state, no retries.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/config/config.h"

namespace corvantis::ai {

class Client {
 public:
  virtual ~Client() = default;

  /// Sends the system prompt with prompt as the single user message and
  /// returns the model's reply text (possibly empty).
  virtual Result<std::string> Chat(const std::string& prompt) const = 0;
  /// The context-window size in tokens assumed for the provider.
  virtual int64_t MaxContextTokens() const = 0;
  /// The provider's prefix, "/", and the model id.
  virtual std::string Name() const = 0;
};

/// The overall time-out of one provider request.
inline constexpr std::chrono::milliseconds kRequestTimeout{120'000};
/// How long a provider may take to accept the connection.
inline constexpr std::chrono::milliseconds kConnectTimeout{10'000};

/// Picks the provider, the key and the model from the configuration and the
/// environment; makes no network call.
Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config);

/// As above with another request time-out (tests).
Result<std::unique_ptr<Client>> NewClient(const config::AIConfig& config, std::chrono::milliseconds timeout);

/// The providers' names as users pick them, in the order help texts list them
/// (aliases such as "openai" are accepted but not listed).
std::span<const std::string_view> ProviderNames();

/// The system prompt every request carries.
extern const std::string_view systemPrompt;

}  // namespace corvantis::ai
