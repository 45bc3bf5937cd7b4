// The JSON form of the departure-order input: "deporderin.json" with the arrays sn_b (the
// group names) and nv_b (their numbers of departures).
#include <cstdio>

#include "common/json/json_to_text.h"
#include "common/json/json_writer.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "deporder/departure_input.h"
#include "platform/files.h"

namespace deporder {
namespace {

std::string JsonPathOf(const std::string& textPath) {
  // "deporderin.txt" -> "deporderin.json": the last three characters become "json".
  return textPath.size() >= 3 ? textPath.substr(0, textPath.size() - 3) + "json" : "json";
}

}  // namespace

int ConvertInputJsonToText(const std::string& textPath, char separator, std::string& message) {
  const std::string jsonPath = JsonPathOf(textPath);
  std::string json;
  if (!platform::ReadWholeFile(jsonPath, json)) {
    message = common::CannotOpenFileMessage(jsonPath);
    return kNoJsonText;
  }
  const common::JsonFields fields{{}, {{"sn_b", 's', true}, {"nv_b", 'i', true}}};
  std::string lines;
  if (int rc = common::JsonTextToText(json, lines, fields, separator, false, message); rc < 0) {
    while (!message.empty() && message.back() == '\n') message.pop_back();
    message += common::Sprintf(" in file <%s>", jsonPath.c_str());
    return kBadJson;
  }
  // The text input is written beside the old one first: the message names the file that failed.
  if (std::string failed; !platform::ReplaceFileContent(textPath, lines, &failed)) {
    message = common::Sprintf("Cannot write file <%s>", failed.c_str());
    return kNoJsonText;
  }
  return 0;
}

int WriteInputJson(const std::string& jsonPath, const DepartureInput& input, std::string& message) {
  std::string text;
  const std::vector<common::JsonArrayField> arrays = {
      {"sn_b", std::span<const std::string>(input.names)},
      {"nv_b", std::span<const int32_t>(input.counts.data(), input.counts.size())},
  };
  common::AppendJsonObject(text, {}, arrays);
  // A result file, as the order is: named with the words of the order's files.
  std::string failed;
  if (bool cutShort = false; !platform::ReplaceFileContent(jsonPath, text, &failed, &cutShort)) {
    message = common::Sprintf(cutShort ? "Cannot write file <%s>" : "Cannot create file <%s>", failed.c_str());
    return -1;
  }
  return 0;
}

}  // namespace deporder
