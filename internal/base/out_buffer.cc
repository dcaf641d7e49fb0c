/*
 * Passes buffered text to the sink in order until the first error, which status_ then keeps while
 * later text is thrown away.
 */
#include "internal/base/out_buffer.h"

namespace corvantis::base {

void OutBuffer::Fail(Error error) {
  if (status_) status_ = std::unexpected(std::move(error));
}

void OutBuffer::flush() {
  if (status_) status_ = sink_(text_);
  text_.clear();  // keeps the capacity for the next piece
}

void OutBuffer::Write(std::string_view piece) {
  if (!sink_ || piece.size() < flushAt_) {
    text_ += piece;
    Spill();
    return;
  }
  // Earlier text must go first.
  flush();
  if (status_) status_ = sink_(piece);
}

Status OutBuffer::Finish() {
  if (sink_ && !text_.empty()) flush();
  return status_;
}

}  // namespace corvantis::base
