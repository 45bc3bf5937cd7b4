#include "common/table/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/table/elem.h"
#include "common/testing/test_dir.h"
#include "common/table/text_table.h"

using testing_support::TempDir;

namespace {

// A record whose length follows from itself: "full,short,k" then k rows of values.
class TSized : public common::TElem {
 public:
  int Import(common::TableReadContext& context, const common::TProblemBase& /*problem*/,
             int /*index*/, std::string* out, const common::NameIndexes* names) {
    std::string& line = context.Line();
    int status = 0;
    context.ReadRow(line, status, true, out);
    if (status < 0) return status;
    std::string fullName, shortName;
    int32_t k = 0;
    const common::FieldTarget targets[] = {&fullName, &shortName, &k};
    if (common::ParseLine(line, "ssi", targets, context.Separator()) != 3)
      return context.FormDataError(common::kBadData, 0, 3, nullptr, nullptr, out);
    if (const int rc = context.CheckDuplicate(*names, fullName, shortName, "sized", out))
      return rc;
    SetName(fullName), SetShortName(shortName);
    for (int32_t i = 0; i < k; ++i) {
      context.ReadRow(line, status, true, out);
      if (status < 0) return status;
      ++values;
    }
    return 0;
  }
  int values = 0;
};

// Reads nothing: a reader that makes no progress must not loop.
class TIdle : public common::TElem {
 public:
  int Import(common::TableReadContext&, const common::TProblemBase&, int, std::string*,
             const common::NameIndexes*) {
    return 0;
  }
};

TEST(RecordReader, RecordsOfTheirOwnLengthAndTheirNames) {
  TempDir dir("record_reader");
  dir.Write("sized.txt", "// full,short,k\nFirst,A,2\n1\n2\nSecond,B,0\nThird,C,1\n3\n");
  common::TProblemBase problem(dir.str());
  std::vector<std::unique_ptr<TSized>> records;
  std::string out;
  ASSERT_EQ(common::ImportNamedRecords(problem, "sized.txt", 0, records, ',', &out), 0) << out;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]->GetShortName(), "C");
  EXPECT_EQ(records[2]->GetNum(), 2);
  EXPECT_EQ(records[0]->values + records[1]->values + records[2]->values, 3);

  // A short name of an earlier record: -12 with the duplicate message.
  dir.Write("sized.txt", "First,A,1\n1\nOther,A,0\n");
  EXPECT_EQ(common::ImportNamedRecords(problem, "sized.txt", 0, records, ',', &out),
            common::kDuplicateShortName);
  EXPECT_EQ(out, "Duplicate name <A> in set of sized");

  // A record that claims more rows than the table holds ends at the table's end.
  dir.Write("sized.txt", "First,A,3\n1\n");
  EXPECT_EQ(common::ImportNamedRecords(problem, "sized.txt", 0, records, ',', &out), common::kNoLine);

  std::vector<std::unique_ptr<TIdle>> idle;
  EXPECT_EQ(common::ImportNamedRecords(problem, "sized.txt", 0, idle, ',', &out), common::kNoLine);
  // Fixed-length records: the row count must be a multiple of the record length.
  EXPECT_EQ(common::ImportNamedRecords(problem, "sized.txt", 3, records, ',', &out),
            common::kCannotOpenTable);
  EXPECT_EQ(out, "Number of rows=2 is not a multiple of 3 in file <" + dir.str() + "/sized.txt>");
}

}  // namespace
