#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace common {

// Settings lines have the form key=value. The key is everything before the first separator,
// blanks included, compared exactly (case matters). The value is the rest of the line as it
// stands: blanks kept, later separators belong to it.

// The value of the line when its key is one of `keys` (an empty key is skipped, so a caller
// can take a key out of its table); index = the key's position, or -1 with no value.
std::optional<std::string_view> FindKeyValue(std::string_view line, std::span<const std::string_view> keys,
                                             char separator, int& index);

// Like FindKeyValue for a key in double quotes followed by the separator ("key":value):
// the key is the text between the first two '"'. The value starts after the separator.
// index is written only on a match.
std::optional<std::string_view> FindQuotedKey(std::string_view line, std::span<const std::string_view> keys,
                                              char separator, int& index);

// Reads a whole .ini file: each line loses "\n"/"\r\n" and then one trailing ','; a line
// whose key is in `keys` calls apply(index, value) in file order, so the last occurrence of a
// key wins when apply stores it. Unknown keys and lines without '=' are skipped. False when
// the file cannot be opened (the caller keeps its defaults). With `lastLine`, it receives the
// last line read after its cuts, whatever its key (untouched when no line was read).
bool ReadSettingsFile(const std::string& path, std::span<const std::string_view> keys,
                      const std::function<void(int index, std::string_view value)>& apply,
                      std::string* lastLine = nullptr);

// A settings file that is there but is not a regular file (a FIFO, a device, a directory) is
// never read; unlike a missing file it does not leave the defaults, it refuses the run. True
// for such a file, with "Cannot open file <path>: it is not a regular file" in `message`.
bool IsRefusedSettingsFile(const std::string& path, std::string& message);

// Setting values by their kind ("%d", "%g"/"%lf", "%c"); a value that does not parse leaves
// the setting unchanged and gives false. Text values are taken whole.
bool ParseSettingInt(std::string_view value, int32_t& setting);
bool ParseSettingFloat(std::string_view value, float& setting);
bool ParseSettingDouble(std::string_view value, double& setting);
bool ParseSettingChar(std::string_view value, char& setting);

}  // namespace common
