// The keyword table, shared by the token module and the lexer's hot loop so
// that the lookup inlines there. Internal to the lexer library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "internal/lexer/token.h"

namespace corvantis::lexer::detail {

struct Keyword {
  std::string_view word;
  TokenType type;
};

inline constexpr Keyword kKeywords[] = {
    {"package", TokenType::PACKAGE},
    {"import", TokenType::IMPORT},
    {"class", TokenType::CLASS},
    {"interface", TokenType::INTERFACE},
    {"enum", TokenType::ENUM},
    {"extends", TokenType::EXTENDS},
    {"implements", TokenType::IMPLEMENTS},
    {"public", TokenType::PUBLIC},
    {"private", TokenType::PRIVATE},
    {"protected", TokenType::PROTECTED},
    {"static", TokenType::STATIC},
    {"final", TokenType::FINAL},
    {"abstract", TokenType::ABSTRACT},
    {"native", TokenType::NATIVE},
    {"synchronized", TokenType::SYNCHRONIZED},
    {"transient", TokenType::TRANSIENT},
    {"volatile", TokenType::VOLATILE},
    {"strictfp", TokenType::STRICTFP},
    {"default", TokenType::DEFAULT},
    {"new", TokenType::NEW},
    {"this", TokenType::THIS},
    {"super", TokenType::SUPER},
    {"return", TokenType::RETURN},
    {"if", TokenType::IF},
    {"else", TokenType::ELSE},
    {"for", TokenType::FOR},
    {"while", TokenType::WHILE},
    {"do", TokenType::DO},
    {"switch", TokenType::SWITCH},
    {"case", TokenType::CASE},
    {"break", TokenType::BREAK},
    {"continue", TokenType::CONTINUE},
    {"throw", TokenType::THROW},
    {"throws", TokenType::THROWS},
    {"try", TokenType::TRY},
    {"catch", TokenType::CATCH},
    {"finally", TokenType::FINALLY},
    {"void", TokenType::VOID},
    {"boolean", TokenType::BOOLEAN},
    {"byte", TokenType::BYTE},
    {"short", TokenType::SHORT},
    {"int", TokenType::INT},
    {"long", TokenType::LONG},
    {"float", TokenType::FLOAT},
    {"double", TokenType::DOUBLE},
    {"char", TokenType::CHAR},
    {"instanceof", TokenType::INSTANCEOF},
    {"assert", TokenType::ASSERT},
    {"record", TokenType::RECORD},
    {"sealed", TokenType::SEALED},
    {"permits", TokenType::PERMITS},
    {"yield", TokenType::YIELD},
    {"var", TokenType::VAR},
    {"true", TokenType::BOOL_LIT},
    {"false", TokenType::BOOL_LIT},
    {"null", TokenType::NULL_LIT},
};

// Keywords are at most 12 bytes: a word packs into two integers, so a probe is
// a hash and two compares, reading the word in place without building a string.
struct Packed {
  uint64_t lo = 0;
  uint64_t hi = 0;
};

constexpr Packed pack(std::string_view w) {
  Packed p;
  for (size_t i = 0; i < w.size() && i < 16; ++i) {
    uint64_t c = static_cast<unsigned char>(w[i]);
    if (i < 8) {
      p.lo |= c << (8 * i);
    } else {
      p.hi |= c << (8 * (i - 8));
    }
  }
  return p;
}

/// Open addressing over 256 slots. Built at compile time, so no lookup can run
/// before it exists and nothing writes to it afterwards.
class KeywordTable {
 public:
  constexpr KeywordTable() {
    for (const auto& k : kKeywords) {
      Packed p = pack(k.word);
      size_t i = slot(p, k.word.size());
      while (slots_[i].len != 0) i = (i + 1) & kMask;
      slots_[i] = Slot{p, k.type, static_cast<uint8_t>(k.word.size())};
    }
  }

  std::optional<TokenType> Find(std::string_view w) const {
    if (w.size() < 2 || w.size() > 12 || w[0] < 'a' || w[0] > 'z') return std::nullopt;
    Packed p = pack(w);
    for (size_t i = slot(p, w.size());; i = (i + 1) & kMask) {
      const Slot& s = slots_[i];
      if (s.len == 0) return std::nullopt;
      if (s.len == w.size() && s.key.lo == p.lo && s.key.hi == p.hi) return s.type;
    }
  }

 private:
  struct Slot {
    Packed key;
    TokenType type = TokenType::IDENT;
    uint8_t len = 0;  // 0: empty
  };
  static constexpr size_t kMask = 255;
  static constexpr size_t slot(Packed p, size_t len) {
    return static_cast<size_t>(((p.lo ^ (p.hi * 31) ^ len) * 0x9E3779B97F4A7C15ULL) >> 56);
  }
  std::array<Slot, 256> slots_{};
};

inline constexpr KeywordTable kKeywordTable{};

}  // namespace corvantis::lexer::detail
