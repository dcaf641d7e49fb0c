// Output without colour: a stream buffer that passes text on to another one
// with every terminal escape sequence taken out, so that one set of writers
// serves coloured terminals, NO_COLOR, pipes and files alike.
#pragma once

#include <ostream>
#include <streambuf>

namespace corvantis::cli {

class PlainBuffer : public std::streambuf {
 public:
  explicit PlainBuffer(std::streambuf* target) : target_(target) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return target_->pubsync(); }

 private:
  // Where in an escape sequence the text stands.
  enum class State { Text, Escape, Sequence, String };
  bool keep(char c);

  std::streambuf* target_;
  State state_ = State::Text;
};

/// An ostream writing through a PlainBuffer onto another stream's buffer.
class PlainStream : public std::ostream {
 public:
  explicit PlainStream(std::ostream& target) : std::ostream(&buffer_), buffer_(target.rdbuf()) {}

 private:
  PlainBuffer buffer_;
};

}  // namespace corvantis::cli
