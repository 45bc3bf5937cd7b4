/*
 * Writes three stations both as text rows and as one JSON table, converts the JSON file back to
 * text through the station fields' keys, and expects the very bytes of the text rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/json/json_to_text.h"
#include "common/json/json_writer.h"
#include "common/table/station.h"
#include "common/testing/test_dir.h"
#include "platform/files.h"

using common::JsonFields;
using testing_support::TempDir;

namespace {

// A stations table written as JSON by the element writer converts back into the very rows the
// text writer gives.
TEST(JsonFileToText, WrittenTableConvertsBackToItsTextRows) {
  TempDir dir("json_table_round_trip");
  std::vector<std::unique_ptr<common::TStation>> stations;
  const char* names[][2] = {{"Depot station", "DS"}, {"Fast \"T\"", "F1"}, {"\xcc\xe0\xeb", "M"}};
  // The names include a quote and non-ASCII bytes; the values test the shortest text of reals:
  // 0.1, 1e20 and the float nearest one third, which comes out as 0.33333334.
  const float values[][3] = {{150, 1000, 20}, {0.1f, 1e20f, 2.5f}, {7, 0, 1.0f / 3}};
  for (int i = 0; i < 3; ++i) {
    stations.push_back(std::make_unique<common::TStation>(names[i][0]));
    stations.back()->SetShortName(names[i][1]);
    stations.back()->SetValues(values[i][0], values[i][1], values[i][2]);
  }
  {
    platform::FilePtr text = platform::OpenFile(dir.File("stations.txt"), "w");
    platform::FilePtr json = platform::OpenFile(dir.File("stations.json"), "w");
    ASSERT_TRUE(common::WriteJsonTableStart(json.get(), "C"));
    for (std::size_t i = 0; i < stations.size(); ++i) {
      EXPECT_EQ(stations[i]->ToJson(text.get(), ';', false), 0);
      // Objects are joined by a comma and a line end, with none before the first, inside the table
      // start and end.
      if (i > 0) std::fputs(",\n", json.get());
      EXPECT_EQ(stations[i]->ToJson(json.get(), ';', true), 0);
    }
    ASSERT_TRUE(common::WriteJsonTableEnd(json.get()));
  }
  {
    platform::FilePtr out = platform::OpenFile(dir.File("converted.txt"), "w");
    std::string message;
    common::TableDescriptor stations;
    // Only the field list is set; the converter takes its JSON keys and the order of the text
    // columns from it.
    stations.fields = common::kStationFields;
    const JsonFields fields = stations.JsonFieldsOf();
    ASSERT_EQ(common::JsonFileToText(dir.File("stations.json"), out.get(), fields, ';', true, message), 0) << message;
  }
  EXPECT_EQ(dir.Read("converted.txt"), dir.Read("stations.txt"));
  EXPECT_EQ(dir.Read("converted.txt"),
            "Depot station;DS;150;1000;20\nFast \"T\";F1;0.1;1e+20;2.5\n\xcc\xe0\xeb;M;7;0;0.33333334\n");
}

}  // namespace
