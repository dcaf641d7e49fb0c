/*
 * Makes, parses and checks API tokens. MakeToken draws the id and secret through RandomHex and
 * hashes the assembled text; later TokenID extracts the id for finding the row, and TokenMatches
 * hashes the presented token and compares that with the stored hash. HashToken serves both sides,
 * so a change to it invalidates the hashes already stored.
 */
#include "server/service/token.h"

#include <array>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "internal/base/settings.h"

namespace corvantis::server {
namespace {

// The analyzer documents its --api-token by this prefix.
constexpr std::string_view kPrefix = settings::kTokenPrefix;
constexpr size_t kIDBytes = 8;
constexpr size_t kSecretBytes = 32;

std::string hex(const unsigned char* data, size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}

// Accepts lower case only, the form hex() writes, so a token has a single valid spelling. An empty
// string passes; TokenID rules that out by length.
bool isHex(std::string_view s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

Result<std::string> RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
    return Fail("no random bytes from the system");
  return hex(buf.data(), buf.size());
}

Result<NewToken> MakeToken() {
  auto id = RandomHex(kIDBytes);
  if (!id) return std::unexpected(id.error());
  auto secret = RandomHex(kSecretBytes);
  if (!secret) return std::unexpected(secret.error());
  NewToken t;
  t.ID = *id;
  t.Secret = std::string(kPrefix) + *id + "_" + *secret;
  t.Hash = HashToken(t.Secret);
  return t;
}

std::string HashToken(std::string_view text) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return hex(digest.data(), digest.size());
}

std::optional<std::string> TokenID(std::string_view token) {
  // The exact length comes first, so the substr calls and rest[0] below stay in range. After the
  // prefix come 16 id digits, one underscore and 64 secret digits.
  if (token.size() != kPrefix.size() + 2 * kIDBytes + 1 + 2 * kSecretBytes || !token.starts_with(kPrefix)) {
    return std::nullopt;
  }
  std::string_view id = token.substr(kPrefix.size(), 2 * kIDBytes);
  std::string_view rest = token.substr(kPrefix.size() + 2 * kIDBytes);
  if (rest[0] != '_' || !isHex(id) || !isHex(rest.substr(1))) return std::nullopt;
  return std::string(id);
}

bool TokenMatches(std::string_view token, std::string_view storedHash) {
  std::string got = HashToken(token);
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must agree before
  // it runs.
  return got.size() == storedHash.size() && CRYPTO_memcmp(got.data(), storedHash.data(), got.size()) == 0;
}

}  // namespace corvantis::server
