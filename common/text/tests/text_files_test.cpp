#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/text/text_files.h"
#include "common/testing/printer_test_support.h"

namespace {

using common::TextFileMode;
using printer_test::ReadAll;
using printer_test::WriteAll;

TEST(TextFiles, CopyKeepsLongLinesWholeAndNormalisesLineEnds) {
  const auto dir = printer_test::FreshDir();
  const std::string src = (dir / "src.txt").string();
  const std::string dst = (dir / "dst.txt").string();
  const std::string longLine(100000, 'x');
  WriteAll(src, "a,b\r\n" + longLine + "\n\nbare\rcr\nlast");

  // "\r\n" becomes "\n", a lone "\r" stays, the last line keeps having no line end.
  const std::string copied = "a,b\n" + longLine + "\n\nbare\rcr\nlast";
  EXPECT_EQ(common::CopyTextFile(src, dst, TextFileMode::kWrite, false), 0);
  EXPECT_EQ(ReadAll(dst), copied);
  EXPECT_EQ(common::CopyTextFile(src, dst, TextFileMode::kAppend, true), 0);
  EXPECT_EQ(ReadAll(dst), copied + "\n" + copied);
  EXPECT_EQ(common::CopyTextFile(src, dst, TextFileMode::kWrite, true), 0);
  EXPECT_EQ(ReadAll(dst), "\n" + copied);

  // A "\r\n" split across the copy's read chunks is still one line end.
  const std::string split = std::string((1 << 16) - 1, 'y') + "\r\nz\r\n";
  WriteAll(src, split);
  EXPECT_EQ(common::CopyTextFile(src, dst, TextFileMode::kWrite, false), 0);
  EXPECT_EQ(ReadAll(dst), std::string((1 << 16) - 1, 'y') + "\nz\n");
}

TEST(TextFiles, CopyFailuresLeaveFilesAlone) {
  const auto dir = printer_test::FreshDir();
  const std::string src = (dir / "src.txt").string();
  const std::string dst = (dir / "dst.txt").string();
  WriteAll(src, "one\ntwo\n");
  WriteAll(dst, "keep\n");

  EXPECT_EQ(common::CopyTextFile((dir / "missing.txt").string(), dst, TextFileMode::kWrite, false), -1);
  EXPECT_EQ(ReadAll(dst), "keep\n");  // not emptied for a source that is not there
  EXPECT_EQ(common::CopyTextFile(src, (dir / "no" / "dst.txt").string(), TextFileMode::kWrite, false), -2);

  // Onto itself: "w" would empty the source first, so it is refused; "a" appends one copy.
  EXPECT_EQ(common::CopyTextFile(src, (dir / "." / "src.txt").string(), TextFileMode::kWrite, false), -2);
  EXPECT_EQ(ReadAll(src), "one\ntwo\n");
  EXPECT_EQ(common::CopyTextFile(src, src, TextFileMode::kAppend, false), 0);
  EXPECT_EQ(ReadAll(src), "one\ntwo\none\ntwo\n");

  EXPECT_EQ(common::AppendTextFile(src, nullptr, false), -2);
  platform::FilePtr out = platform::OpenFile(dst, "a");
  EXPECT_EQ(common::AppendTextFile((dir / "missing.txt").string(), out.get(), true), -1);
  out.reset();
  EXPECT_EQ(ReadAll(dst), "keep\n");  // no separator for a source that cannot be read
}

TEST(TextFiles, AppendFilesFromListSkipsMissingFiles) {
  const auto dir = printer_test::FreshDir();
  const std::string a = (dir / "a.txt").string();
  const std::string b = (dir / "b.txt").string();
  const std::string list = (dir / "list.txt").string();
  const std::string dst = (dir / "all.txt").string();
  WriteAll(a, "A1\nA2\n");
  WriteAll(b, "B1\n");
  WriteAll(list, a + "\r\n" + (dir / "missing.txt").string() + "\n\n" + dir.string() + "\n" + b + "\n");
  WriteAll(dst, "old\n");

  EXPECT_EQ(common::AppendFilesFromList(list, dst, TextFileMode::kWrite, false), 0);
  EXPECT_EQ(ReadAll(dst), "A1\nA2\nB1\n");
  EXPECT_EQ(common::AppendFilesFromList(list, dst, TextFileMode::kAppend, true), 0);
  EXPECT_EQ(ReadAll(dst), "A1\nA2\nB1\n\nA1\nA2\n\nB1\n");

  EXPECT_EQ(common::AppendFilesFromList((dir / "nolist.txt").string(), dst, TextFileMode::kWrite, false), -1);
  EXPECT_EQ(ReadAll(dst), "A1\nA2\nB1\n\nA1\nA2\n\nB1\n");
  EXPECT_EQ(common::AppendFilesFromList(list, (dir / "no" / "all.txt").string(), TextFileMode::kWrite, false), -2);

  // The list itself as destination: it is read whole before it is emptied.
  WriteAll(list, a + "\n" + b + "\n");
  EXPECT_EQ(common::AppendFilesFromList(list, list, TextFileMode::kWrite, false), 0);
  EXPECT_EQ(ReadAll(list), "A1\nA2\nB1\n");
}

}  // namespace
