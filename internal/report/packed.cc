/*
 * Deflates what a callback writes and turns it into base64 on the way out, without holding the
 * whole input or output. WritePacked gives the callback a buffer whose sink feeds a Packer, and
 * the Packer appends base64 to the destination. The plain buffer has to be finished before the
 * Packer, since finishing the Packer ends the zlib stream.
 */
#include "internal/report/packed.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <zlib.h>

#include "internal/base/strings.h"

namespace corvantis::report {
namespace {

class Packer {
 public:
  explicit Packer(base::OutBuffer& out) : out_(out) {
    started_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
  ~Packer() {
    if (started_) deflateEnd(&stream_);
  }
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  Status Add(std::string_view text) {
    // zlib counts input in 32 bits.
    constexpr size_t kSlice = size_t{1} << 30;
    for (size_t at = 0; at < text.size(); at += kSlice) {
      if (auto s = deflateSome(text.substr(at, kSlice), Z_NO_FLUSH); !s) return s;
    }
    return {};
  }

  Status Finish() {
    if (auto s = deflateSome({}, Z_FINISH); !s) return s;
    // At most two bytes are left over here, so only this call can produce padding.
    base::AppendBase64(out_.Text(), pending_);
    pending_.clear();
    out_.Spill();
    return {};
  }

 private:
  Status deflateSome(std::string_view in, int flush) {
    if (!started_) return std::unexpected(Error{"deflate: " + std::string(zError(Z_MEM_ERROR))});
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream_.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[1 << 16];
    int rc = Z_OK;
    // A full chunk may mean that zlib holds more output, so the loop asks again; finishing goes on
    // until zlib reports the stream's end.
    do {
      stream_.next_out = chunk;
      stream_.avail_out = sizeof chunk;
      rc = deflate(&stream_, flush);
      if (rc == Z_STREAM_ERROR) return std::unexpected(Error{"deflate: " + std::string(zError(rc))});
      pending_.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream_.avail_out);
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    // Whole groups of three bytes now; the rest waits for the next output.
    const size_t whole = pending_.size() / 3 * 3;
    // With 65,536 bytes pending, 65,535 go out and one stays. Encoding a partial group here would
    // put padding in the middle of the text.
    base::AppendBase64(out_.Text(), std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    out_.Spill();
    return {};
  }

  base::OutBuffer& out_;
  z_stream stream_{};
  bool started_ = false;
  std::string pending_;
};

}  // namespace

void WritePacked(base::OutBuffer& out, const std::function<void(base::OutBuffer&)>& write) {
  Packer packer(out);
  base::OutBuffer plain([&](std::string_view text) { return packer.Add(text); }, size_t{1} << 16);
  write(plain);
  if (auto s = plain.Finish(); !s) return out.Fail(s.error());
  if (auto s = packer.Finish(); !s) out.Fail(s.error());
}

}  // namespace corvantis::report
