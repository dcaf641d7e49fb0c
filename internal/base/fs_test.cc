// Whole-file reads land straight in a reused buffer: whatever the buffer held
// before and whatever size the file claims, the result is the file.
#include "internal/base/fs.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace corvantis::base {
namespace {

TEST(ReadFileInto, ReplacesWhatTheBufferHeldWithTheWholeFile) {
  char tmpl[] = "/tmp/corvantis-fs-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::string buffer(300000, 'x');
  // Empty, one byte, around the read size, and larger than the buffer's old size.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{400001}}) {
    std::string want(size, '\0');
    for (size_t i = 0; i < size; ++i) want[i] = static_cast<char>('a' + i % 23);
    ASSERT_TRUE(WriteFile(dir + "/f", want).has_value());
    ASSERT_TRUE(ReadFileInto(dir + "/f", buffer).has_value()) << size;
    EXPECT_EQ(buffer, want) << size;
  }

  // A file that claims no size still reads whole.
  ASSERT_TRUE(ReadFileInto("/proc/self/maps", buffer).has_value());
  EXPECT_NE(buffer.find('\n'), std::string::npos);

  auto st = ReadFileInto(dir, buffer);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().message, "read " + dir + ": is a directory");
  EXPECT_TRUE(buffer.empty());
  st = ReadFileInto(dir + "/missing", buffer);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().message, "open " + dir + "/missing: no such file or directory");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvantis::base
