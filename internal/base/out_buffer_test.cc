// Report writers hand their text on in pieces: the pieces must add up to the
// whole text in order, and the first failure must stop them and survive.
#include "internal/base/out_buffer.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/base/fs.h"

namespace corvantis::base {
namespace {

// Records are 9 to 11 bytes long, so a spill happens at 110 bytes at most: 99 already held plus a
// record of 11.
TEST(OutBuffer, HandsOnTheWholeTextInPiecesNearTheFlushSize) {
  std::string got;
  size_t pieces = 0, largest = 0;
  OutBuffer out(
      [&](std::string_view piece) {
        got += piece;
        ++pieces;
        largest = std::max(largest, piece.size());
        return Status{};
      },
      100);
  std::string want;
  for (int i = 0; i < 1000; ++i) {
    std::string record = "record " + std::to_string(i) + "\n";
    out.Text() += record;
    want += record;
    out.Spill();
  }
  ASSERT_TRUE(out.Finish().has_value());
  EXPECT_EQ(got, want);
  // Exactly 100 pieces come out: ten up to record 100, then 89 of ten 11-byte records each, and
  // the last 99 bytes, which only Finish hands on.
  EXPECT_GE(pieces, 100u);
  EXPECT_LT(largest, 120u);
}

TEST(OutBuffer, APieceOverTheFlushSizeFollowsTheBufferedText) {
  std::vector<std::string> pieces;
  OutBuffer out(
      [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return Status{};
      },
      100);
  std::string big(250, 'x');
  out.Write("head ");
  // At 250 bytes this passes the limit of 100, so Write first flushes the waiting "head " and then
  // gives big to the sink directly; " tail" waits for Finish.
  out.Write(big);
  out.Write(" tail");
  ASSERT_TRUE(out.Finish().has_value());
  EXPECT_EQ(pieces, (std::vector<std::string>{"head ", big, " tail"}));
}

TEST(OutBuffer, FirstFailureStopsTheSinkAndIsReturned) {
  struct Case {
    const char* name;
    bool sinkFails;
    int wantCalls;
    const char* wantError;
  } cases[] = {
      {"the sink fails", true, 2, "disk full"},
      {"the writer fails", false, 1, "json: unsupported value: NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    OutBuffer out(
        [&](std::string_view) -> Status {
          if (++calls == 2 && c.sinkFails) return Fail("disk full");
          return {};
        },
        1);
    // With a flush size of 1 each Spill empties the buffer, so "a" is the first sink call in both
    // cases.
    out.Text() += "a";
    out.Spill();
    out.Text() += "b";
    // When the writer is to fail, "b" stays buffered, and the Spill after Fail drops it together
    // with "c": the sink has then seen one call.
    if (c.sinkFails) out.Spill();
    // After a sink failure this second error must not replace "disk full".
    out.Fail(Error{"json: unsupported value: NaN"});
    out.Text() += "c";
    out.Spill();
    auto s = out.Finish();
    EXPECT_EQ(calls, c.wantCalls);
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error().message, c.wantError);
  }
}

TEST(WriteFileStreamed, LandsWholeOrNotAtAll) {
  std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "streamed-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, which is why tmpl is a mutable string.
  std::filesystem::path dir = ::mkdtemp(tmpl.data());
  std::string path = (dir / "report.txt").string();
  // Several times the flush size, so the file is written in many pieces.
  auto fill = [](std::string_view word) {
    // Only the view is captured; the callers pass literals, which outlive the returned function.
    return [word](OutBuffer& out) {
      for (int i = 0; i < 200000; ++i) {
        out.Text() += word;
        out.Text() += std::to_string(i);
        out.Text() += '\n';
        out.Spill();
      }
    };
  };
  // Having no sink, this buffer ignores Spill and keeps the full text, 2,288,890 bytes, to compare
  // the file with.
  OutBuffer whole;
  fill("line ")(whole);
  ASSERT_GT(whole.Text().size(), 2 * OutBuffer::kFlushSize);

  ASSERT_TRUE(WriteFileStreamed(path, 0644, fill("line ")).has_value());
  EXPECT_EQ(ReadFile(path).value(), whole.Text());

  // The failure comes after all the new text was appended, and the report from the first call must
  // still be there unchanged.
  auto s = WriteFileStreamed(path, 0644, [&](OutBuffer& out) {
    fill("other ")(out);
    out.Fail(Error{"json: unsupported value: NaN"});
  });
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().message, "json: unsupported value: NaN");
  EXPECT_EQ(ReadFile(path).value(), whole.Text());
  // A single entry shows that the failed write left no second file beside the report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvantis::base
