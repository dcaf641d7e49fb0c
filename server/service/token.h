// API tokens. A token is "cvt_<id>_<secret>": the id is public and finds the
// row, the secret is 32 random bytes that only the holder knows. The store
// keeps the SHA-256 of the whole token, never the token: a copied database
// gives no one a way in. A fast hash suffices because the secret is random
// (256 bits); slow password hashes exist for secrets people choose.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "internal/base/error.h"

namespace corvantis::server {

struct NewToken {
  std::string ID;      // 16 hex digits, shown by token list
  std::string Secret;  // the whole token, shown once
  std::string Hash;    // hex SHA-256 of Secret, what the store keeps
};

/// A fresh token from the system's random source.
Result<NewToken> MakeToken();

/// The hex SHA-256 of text.
std::string HashToken(std::string_view text);

/// The id part of a token in the right form, or nothing.
std::optional<std::string> TokenID(std::string_view token);

/// Whether the token hashes to storedHash, in time that does not depend on
/// where the two differ.
bool TokenMatches(std::string_view token, std::string_view storedHash);

/// Random bytes as hex, for session ids and the like.
Result<std::string> RandomHex(size_t bytes);

}  // namespace corvantis::server
