// The JSON-to-table conversion. Input: byte 0 picks the field set (bits 0-2), the list or
// single-record form (bit 3) and the separator (bits 4-5); the rest is the JSON text. On success every line carries exactly
// the values of its record (as the reader finds them), so the text import sees the fields
// the JSON file held; on a fault nothing is converted and the message names it.
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_reader.h"
#include "common/json/json_to_text.h"
#include "common/text/line_fields.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr char kSeparators[] = {',', ';', '\t', ' '};

// Field sets of the tables: scalars only (stations), arrays only (the departure-order input),
// a single record of numbers (the fleet parameters), scalars and a text array (e-bus types),
// and one with a character, keys that are prefixes of others and required and optional
// arrays (like charging times and drive indicators), and optional arrays that keep an empty row.
const std::vector<common::JsonFields>& FieldSets() {
  static const std::vector<common::JsonFields> sets = {
      {{{"fn_c", 's'}, {"sn_c", 's'}, {"po_c", 'f'}, {"cc_cap_c", 'f'}, {"cc_ope_c", 'f'}}, {}},
      {{}, {{"sn_b", 's'}, {"nv_b", 'i'}}},
      {{{"m", 'i'}, {"ucc", 'f'}, {"uoc", 'f'}, {"dtp", 'f'}, {"form_ind", 'i'}}, {}},
      {{{"fn_b", 's'}, {"sn_b", 's'}, {"cap_b", 'f'}, {"cv_cap_b", 'f'}}, {{"C_b", 's'}}},
      {{{"sn", 's'}, {"razd", 'c'}, {"nv", 'h'}, {"w", 'd'}},
       {{"ct_pb_1", 'f'}, {"ct_pb_2", 'f', false}, {"nv_b", 'i', false}, {"st", 's', false}}},
      // Optional arrays that keep their row when missing or empty (the cycle-cost points).
      {{{"sn_bat", 's'}}, {{"soc_bat", 'f', false, true}, {"ncycl_bat", 'f', false, true}}},
  };
  return sets;
}

// Number of fields of each line that one record converts into.
void ExpectedLines(const common::JsonValue& record, const common::JsonFields& fields, std::vector<int>& counts) {
  if (!fields.scalars.empty()) counts.push_back(static_cast<int>(fields.scalars.size()));
  for (const common::JsonArrayKey& array : fields.arrays) {
    const common::JsonValue* value = record.Find(array.key);
    if (value && !value->elements.empty()) {
      counts.push_back(static_cast<int>(value->elements.size()));
    } else if (array.emptyRow) {
      counts.push_back(0);  // its empty row
    }
  }
}

// The records of a converted text: the object itself, or the objects of its first array.
std::vector<int> ExpectedLines(std::string_view json, const common::JsonFields& fields, bool list) {
  common::JsonValue root;
  common::JsonError error;
  FUZZ_CHECK(common::ParseJson(json, root, error) && root.IsObject());
  std::vector<int> counts;
  if (!list) {
    ExpectedLines(root, fields, counts);
    return counts;
  }
  for (const common::JsonMember& member : root.members) {
    if (!member.value.IsArray()) continue;
    for (const common::JsonValue& record : member.value.elements) ExpectedLines(record, fields, counts);
    break;
  }
  return counts;
}

bool IsConversionCode(int code) {
  switch (code) {
    case common::kJsonNoObject:
    case common::kJsonNoTable:
    case common::kJsonMalformed:
    case common::kJsonTextScalar:
    case common::kJsonNumberScalar:
    case common::kJsonMissingScalar:
    case common::kJsonBadScalarText:
    case common::kJsonBadScalarInteger:
    case common::kJsonTextElement:
    case common::kJsonNumberElement:
    case common::kJsonMissingArray:
    case common::kJsonBadElementText:
    case common::kJsonBadElementInteger:
    case common::kJsonNotArray:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  const common::JsonFields& fields = FieldSets()[(choice & 7) % FieldSets().size()];
  const bool list = (choice & 8) != 0;
  const char separator = kSeparators[(choice >> 4) & 3];
  const std::string_view json = input.Rest();

  std::string lines;
  std::string message;
  const int rc = common::JsonTextToText(json, lines, fields, separator, list, message);
  if (rc != 0) {
    FUZZ_CHECK(IsConversionCode(rc));
    FUZZ_CHECK(lines.empty());
    FUZZ_CHECK(!message.empty() && message.back() == '\n');
    return 0;
  }
  const std::vector<int> expected = ExpectedLines(json, fields, list);
  fuzz::Input text(reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
  for (int count : expected) {
    FUZZ_CHECK(!text.Rest().empty());
    FUZZ_CHECK(common::CountFields(text.Until('\n'), separator) == count);
  }
  FUZZ_CHECK(text.Rest().empty());
  FUZZ_CHECK(lines.empty() || lines.back() == '\n');
  return 0;
}
