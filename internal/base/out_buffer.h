// Report text is built in one reused buffer and handed on in large pieces: a
// whole-JDK report runs to hundreds of megabytes, and holding it whole (or a
// document tree of it) costs as much memory again as the analysis itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "internal/base/error.h"

namespace corvantis::base {

/// A buffer that writers append to and that passes its text to a sink once it
/// has grown past the flush size. Without a sink it keeps everything, which is
/// how a writer's string form and its file form share one renderer.
class OutBuffer {
 public:
  using Sink = std::function<Status(std::string_view)>;

  static constexpr size_t kFlushSize = size_t{1} << 20;

  explicit OutBuffer(Sink sink = {}, size_t flushAt = kFlushSize)
      : sink_(std::move(sink)), flushAt_(flushAt) {}

  /// The text not yet handed on; append to it.
  std::string& Text() { return text_; }

  /// Hands the text on once it has passed the flush size; writers call this
  /// after each record or value, which keeps the buffer near that size.
  void Spill() {
    if (sink_ && text_.size() >= flushAt_) flush();
  }

  /// Appends piece and spills; a piece past the flush size goes to the sink
  /// straight after the buffer, without a copy in it.
  void Write(std::string_view piece);

  /// Records the first failure; later text is dropped instead of handed on.
  void Fail(Error error);

  /// Hands on the rest; the first failure, of the writer or of the sink.
  Status Finish();

 private:
  void flush();

  Sink sink_;
  size_t flushAt_;
  std::string text_;
  Status status_;
};

}  // namespace corvantis::base
