#pragma once
#include <QMdiArea>
#include <QPrinter>
#include <string>

namespace shell {

class TDecMDIFrame;
class TListWin;

// The frame's client area: it holds the result windows and the program's one printer.
class TTransClient : public QMdiArea {
 public:
  TTransClient();

  QPrinter& Printer() { return printer_; }
  TDecMDIFrame* Frame() const { return frame_; }
  void SetFrame(TDecMDIFrame* frame) { frame_ = frame; }

  // The box of string 3950 (caption: the settings directory) when no printer can print.
  void CheckPrinter();

  // Opens a result window, maximised: the title, the file, the caption "View", DOS conversion
  // as asked; the frame is restored and raised so that the report is in front. The window,
  // or null with the failure code (ListWinFailure).
  TListWin* OpenView(const std::string& title, const std::string& fileName, bool dosToWindows, int& code);
  // OpenView without conversion; when the file cannot be read the box of string 3952 names it
  // under the program's caption, and no window opens. False then.
  bool OpenFile(const std::string& fileName, const std::string& title);

  // The result window in front, null when there is none.
  TListWin* ActiveListWin() const;

  // File > Exit: closes the result windows and the frame, which ends the program.
  void CmExit();

 private:
  QPrinter printer_{QPrinter::HighResolution};
  TDecMDIFrame* frame_ = nullptr;
};

}  // namespace shell
