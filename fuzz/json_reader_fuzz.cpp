// The JSON reader on any bytes. ParseJson and the cursor's SkipValue must agree on what is
// valid and where the fault lies; on a valid text every string and number of the tree is
// checked against the text it was read from, and texts survive JsonQuote and JsonUnquote.
#include <string>
#include <string_view>

#include "common/json/json_reader.h"
#include "common/json/json_text.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckTree(const common::JsonValue& value, std::string_view text) {
  FUZZ_CHECK(value.begin < value.end && value.end <= text.size());
  const std::string_view written = text.substr(value.begin, value.end - value.begin);
  switch (value.kind) {
    case common::JsonValue::Kind::kNumber:
      FUZZ_CHECK(written == value.text && common::IsJsonNumber(value.text));
      break;
    case common::JsonValue::Kind::kString: {
      std::string unquoted;
      FUZZ_CHECK(common::JsonUnquote(written, unquoted) && unquoted == value.text);
      FUZZ_CHECK(common::JsonUnquote(common::JsonQuote(value.text), unquoted) && unquoted == value.text);
      break;
    }
    case common::JsonValue::Kind::kArray:
      FUZZ_CHECK(written.front() == '[' && written.back() == ']');
      for (const common::JsonValue& element : value.elements) CheckTree(element, text);
      break;
    case common::JsonValue::Kind::kObject:
      FUZZ_CHECK(written.front() == '{' && written.back() == '}');
      for (const common::JsonMember& member : value.members) {
        CheckTree(member.value, text);
        FUZZ_CHECK(value.Find(member.key) != nullptr);
      }
      break;
    default:
      FUZZ_CHECK(written == value.text);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::JsonValue value;
  common::JsonError error;
  const bool parsed = common::ParseJson(text, value, error);

  common::JsonReader skipper(text);
  const bool skipped = skipper.SkipValue() && skipper.ExpectEnd();
  FUZZ_CHECK(parsed == skipped);
  FUZZ_CHECK(error.kind == skipper.Error().kind && error.offset == skipper.Error().offset);
  FUZZ_CHECK(parsed == (error.kind == common::JsonErrorKind::kNone));
  FUZZ_CHECK(error.offset <= text.size());
  if (!parsed) {
    FUZZ_CHECK(!common::JsonErrorText(text, error).empty());
    return 0;
  }
  CheckTree(value, text);
  return 0;
}
