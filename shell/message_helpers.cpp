/*
 * Builds message boxes with either an information style (OK and information icon) or a question
 * style (Yes/No and question icon). Arguments given as ids are first looked up in the string
 * table. Every function goes through ShowMessageBox, which hands the text, caption, style and
 * owner to ui::RunMessageBox and returns its answer.
 */
#include "shell/message_helpers.h"

#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_text.h"
#include "shell/core/string_table.h"

namespace shell {
namespace {

// Styles are bit flags combined with |, so a style holds both its buttons and its icon.
constexpr int kInformation = ui::kMbOk | ui::kMbIconInformation;
constexpr int kQuestion = ui::kMbYesNo | ui::kMbIconQuestion;

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, int style, QWidget* owner) {
  // The texts are converted to QString here, so callers pass UTF-8 std::string.
  return ui::RunMessageBox({ui::ToQString(text), ui::ToQString(caption), style, owner});
}

int ShowMessageText(const std::string& text, const std::string& caption, QWidget* owner) {
  return ShowMessageBox(text, caption, kInformation, owner);
}
int ShowMessageTextId(int textId, const std::string& caption, QWidget* owner) {
  return ShowMessageBox(LoadString(textId), caption, kInformation, owner);
}
int ShowMessage(const std::string& text, int captionId, QWidget* owner) {
  return ShowMessageBox(text, LoadString(captionId), kInformation, owner);
}
int ShowMessageId(int textId, int captionId, QWidget* owner) {
  return ShowMessageBox(LoadString(textId), LoadString(captionId), kInformation, owner);
}
int AskQuestionText(const std::string& text, const std::string& caption, QWidget* owner) {
  return ShowMessageBox(text, caption, kQuestion, owner);
}
int AskQuestionTextId(int textId, const std::string& caption, QWidget* owner) {
  return ShowMessageBox(LoadString(textId), caption, kQuestion, owner);
}
int AskQuestion(const std::string& text, int captionId, QWidget* owner) {
  return ShowMessageBox(text, LoadString(captionId), kQuestion, owner);
}
int AskQuestionId(int textId, int captionId, QWidget* owner) {
  return ShowMessageBox(LoadString(textId), LoadString(captionId), kQuestion, owner);
}

}  // namespace shell
