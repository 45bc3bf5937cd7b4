#pragma once
#include <string>

class QWidget;

namespace shell {

// Message boxes by text or string-table id. Information boxes have an OK button and the
// information icon (style 0x40), questions Yes and No and the question icon (0x24). Each
// returns the answer: IDOK 1, IDYES 6, IDNO 7. Without an owner the box belongs to no window.
int ShowMessageBox(const std::string& text, const std::string& caption, int style, QWidget* owner);
int ShowMessageText(const std::string& text, const std::string& caption, QWidget* owner);
int ShowMessageTextId(int textId, const std::string& caption, QWidget* owner);
int ShowMessage(const std::string& text, int captionId, QWidget* owner);
int ShowMessageId(int textId, int captionId, QWidget* owner);
int AskQuestionText(const std::string& text, const std::string& caption, QWidget* owner);
int AskQuestionTextId(int textId, const std::string& caption, QWidget* owner);
int AskQuestion(const std::string& text, int captionId, QWidget* owner);
int AskQuestionId(int textId, int captionId, QWidget* owner);

}  // namespace shell
