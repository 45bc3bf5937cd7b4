// The settings reader: the bytes as an .ini file read by ReadSettingsFile with a key table
// like the run drivers' (an empty entry is a key taken out of the table), each value read
// by the ParseSetting* form of its key, and the line parsers FindKeyValue and FindQuotedKey
// on every line.
#include <array>
#include <string>
#include <string_view>

#include "common/text/settings_lines.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::array<std::string_view, 8> kKeys = {"json", "meth", "", "razd", "nit", "w", "pr_ceil", "dir"};

// A value lies inside one line of the file: it is a piece of the bytes without a line end.
bool IsPieceOfOneLine(std::string_view value, std::string_view bytes) {
  return value.find('\n') == std::string_view::npos && bytes.find(value) != std::string_view::npos;
}

void CheckValue(int index, std::string_view value) {
  switch (index) {
    case 0:
    case 1:
    case 4: {
      int32_t setting = -7;
      if (!common::ParseSettingInt(value, setting)) FUZZ_CHECK(setting == -7);
      break;
    }
    case 3: {
      char setting = 0;
      FUZZ_CHECK(common::ParseSettingChar(value, setting) == !value.empty());
      if (!value.empty()) FUZZ_CHECK(setting == value.front());
      break;
    }
    case 5: {
      double setting = -7;
      if (!common::ParseSettingDouble(value, setting)) FUZZ_CHECK(setting == -7);
      break;
    }
    case 6: {
      float setting = -7;
      if (!common::ParseSettingFloat(value, setting)) FUZZ_CHECK(setting == -7);
      break;
    }
    default:
      break;
  }
}

// The line parsers on one line: the value is the rest of the line after the key and the
// separator, and the key is the table's entry.
void CheckLine(std::string_view line) {
  int index = -2;
  if (const auto value = common::FindKeyValue(line, kKeys, '=', index)) {
    FUZZ_CHECK(index >= 0 && index < static_cast<int>(kKeys.size()) && !kKeys[index].empty());
    FUZZ_CHECK(line.substr(0, kKeys[index].size() + 1) == std::string(kKeys[index]) + "=");
    FUZZ_CHECK(value->data() == line.data() + kKeys[index].size() + 1);
    FUZZ_CHECK(value->data() + value->size() == line.data() + line.size());
  } else {
    FUZZ_CHECK(index == -1);
  }
  index = -2;
  if (const auto value = common::FindQuotedKey(line, kKeys, ':', index)) {
    FUZZ_CHECK(index >= 0 && index < static_cast<int>(kKeys.size()) && !kKeys[index].empty());
    const std::string quoted = "\"" + std::string(kKeys[index]) + "\":";
    FUZZ_CHECK(value->data() >= line.data() + quoted.size());
    FUZZ_CHECK(std::string_view(value->data() - quoted.size(), quoted.size()) == quoted);
    FUZZ_CHECK(value->data() + value->size() == line.data() + line.size());
  } else {
    FUZZ_CHECK(index == -2);  // written only on a match
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteProcessFile("fuzz.ini", bytes);
  size_t lines = 1;
  for (char c : bytes) lines += c == '\n';
  size_t applied = 0;
  const bool read = common::ReadSettingsFile(path, kKeys, [&](int index, std::string_view value) {
    FUZZ_CHECK(index >= 0 && index < static_cast<int>(kKeys.size()) && !kKeys[index].empty());
    FUZZ_CHECK(IsPieceOfOneLine(value, bytes));
    CheckValue(index, value);
    ++applied;
  });
  FUZZ_CHECK(read);
  FUZZ_CHECK(applied <= lines);

  fuzz::Input input(data, size);
  while (!input.Rest().empty()) CheckLine(input.Until('\n'));
  return 0;
}
