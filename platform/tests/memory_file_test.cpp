#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/memory_file.h"

namespace {

// What is written by the file's name is read back, each write opened anew and truncating:
// a shorter text after a longer one leaves nothing of the longer behind.
TEST(MemoryFile, WhatIsWrittenByItsNameIsReadBackWhole) {
  platform::MemoryFile file;
  ASSERT_TRUE(file.Valid());
  std::string text;
  ASSERT_TRUE(file.Read(text));
  EXPECT_EQ(text, "");
  std::string large(3 << 20, 'x');
  for (size_t k = 0; k < large.size(); k += 4099) large[k] = static_cast<char>('a' + k % 26);
  const std::string writes[] = {large, "%PDF-1.4\nshort\n%%EOF\n", "", std::string("a\0b", 3)};
  for (const std::string& written : writes) {
    SCOPED_TRACE(written.size());
    platform::FilePtr out = platform::OpenFile(file.Path(), "wb");
    ASSERT_TRUE(out);
    EXPECT_EQ(std::fwrite(written.data(), 1, written.size(), out.get()), written.size());
    EXPECT_TRUE(platform::CloseWrittenFile(out));
    EXPECT_TRUE(file.Read(text));
    EXPECT_EQ(text, written);
  }
}

}  // namespace
