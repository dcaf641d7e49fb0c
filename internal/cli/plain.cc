#include "internal/cli/plain.h"

namespace corvantis::cli {

// ESC [ ... final byte (colours, cursor moves), ESC ] ... BEL or ESC \ (titles,
// links), and ESC with one more byte; everything else is text.
bool PlainBuffer::keep(char c) {
  switch (state_) {
    case State::Text:
      if (c == '\033') {
        state_ = State::Escape;
        return false;
      }
      return true;
    case State::Escape:
      state_ = c == '[' ? State::Sequence : c == ']' ? State::String : State::Text;
      return false;
    case State::Sequence:
      if (c >= 0x40 && c <= 0x7E) state_ = State::Text;
      return false;
    case State::String:
      if (c == '\a') state_ = State::Text;
      if (c == '\033') state_ = State::Escape;  // ESC \ ends it
      return false;
  }
  return true;
}

PlainBuffer::int_type PlainBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (!keep(traits_type::to_char_type(c))) return c;
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize PlainBuffer::xsputn(const char* s, std::streamsize n) {
  // Runs of text go on whole; only escapes are dropped.
  std::streamsize from = 0;
  for (std::streamsize i = 0; i < n; ++i) {
    if (state_ == State::Text && s[i] != '\033') continue;
    if (i > from && target_->sputn(s + from, i - from) != i - from) return from;
    keep(s[i]);
    from = i + 1;
  }
  if (n > from && target_->sputn(s + from, n - from) != n - from) return from;
  return n;
}

}  // namespace corvantis::cli
