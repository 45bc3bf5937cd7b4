#pragma once
#include "shell/core/log_font.h"
#include "shell/core/print_page.h"

class QPrinter;
class QWidget;

namespace shell {

// How a print ended. A print into a file that failed tells the system's reason (`error`, an
// errno: EFBIG also where the drawing stopped at the file size limit; 0 where none is known,
// e.g. the drawing failed otherwise) and whether the file that was there may be damaged (its
// old content could not be put back).
struct TPrintOutcome {
  bool printed = false;
  int error = 0;
  bool damaged = false;
  explicit operator bool() const { return printed; }
};

// The printout of a result window: one painter on the printer, a new page between pages,
// each page drawn by PrintPage with the window's fonts made for the printer.
class TListPrintout {
 public:
  TListPrintout(TPrintJob job, const TViewFonts& fonts) : job_(std::move(job)), fonts_(fonts) {}
  int PageCount() const { return job_.PageCount(); }
  // Prints the pages of the range; not printed when the printer cannot be opened, nothing is
  // left of the range, or a print into a file does not reach the file whole.
  TPrintOutcome Print(QPrinter& printer, const TPageRange& range) const;

 private:
  bool Draw(QPrinter& printer, const TPageRange& range) const;

  TPrintJob job_;
  TViewFonts fonts_;
};

// A window's drawing scaled onto one page, keeping its proportions.
class TGraphPrintout {
 public:
  explicit TGraphPrintout(QWidget* window) : window_(window) {}
  TPrintOutcome Print(QPrinter& printer) const;

 private:
  bool Draw(QPrinter& printer) const;

  QWidget* window_;
};

}  // namespace shell
