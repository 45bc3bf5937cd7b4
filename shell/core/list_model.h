#pragma once
#include <optional>
#include <string>

#include "shell/core/font_fitting.h"
#include "shell/core/line_store.h"
#include "shell/core/log_font.h"
#include "shell/core/page_breaks.h"
#include "shell/core/page_params.h"
#include "shell/core/print_page.h"

namespace shell {

// How a result window is opened (OpenView passes 204, on, 0.7, no face, the DOS flag, off,
// on).
struct TListOptions {
  int charSet = 204;
  bool enlargePermitted = true;
  float smallScale = 0.7f;
  std::string face;  // empty: "Courier New"
  bool dosToWindows = false;
  bool enlargeToWidth = false;
  bool fitToWidth = true;
};

// The state of a result window that needs no window system: the text with its page breaks,
// the selected line, the fonts, the page parameters, and the commands and enablers on them.
class TListModel {
 public:
  // Loads the file; false when it cannot be read (the model then stays empty).
  bool Load(const std::string& path, const TListOptions& options, const std::u32string& pageLabel);

  const LineStore& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int TextWidth() const { return textWidth_; }
  // Width of separator, header and footer lines.
  int LineWidth() const { return breaks_ ? breaks_->LineWidth() : BreakLineWidth(textWidth_); }
  const TPageBreaks& Breaks() const { return *breaks_; }
  const TListOptions& Options() const { return options_; }

  int LinesPerPage() const { return linesPerPage_; }
  int PageCount() const { return pageCount_; }
  int Selected() const { return selected_; }

  const TViewFonts& Fonts() const { return fonts_; }
  const TLogFont& NormalFont() const { return fonts_[kNormalFont]; }
  // A new normal font: the other four follow it.
  void SetNormalFont(const TLogFont& font);

  TPageParams& Params() { return params_; }
  const TPageParams& Params() const { return params_; }
  bool HeaderSet() const { return headerSet_; }
  void SetHeaderSet() { headerSet_ = true; }

  // Fits the normal font to the page (FitFont), derives the others and paginates.
  void Layout(TFontMeasurer& measurer, const TFitTarget& target);
  // Lays the text out again with the current lines per page, from page 1.
  void Paginate();
  void SetLinesPerPage(int linesPerPage) { linesPerPage_ = linesPerPage; }

  // A selection exists only with two pages or more; false when the line is not in the text.
  bool Select(int line);
  bool InsertPageBreak();  // before the selected line
  bool DeletePageBreak();  // the selected manual break

  bool CanInsertPageBreak(bool hasPrinter) const { return selected_ > 0 && hasPrinter; }
  bool CanDeletePageBreak() const;

  // The fit target of the widest printed line on the given page.
  TFitTarget FitTarget(bool hasPrinter, int printableWidth, int printableHeight, const TPageBand& band = {}) const;

  // Header and footer lines, page index and number settings of a printout; positions given.
  TPrintJob MakePrintJob() const;

 private:
  TListOptions options_;
  LineStore lines_;
  int textWidth_ = kUnloadedTextWidth;
  std::optional<TPageBreaks> breaks_;
  int linesPerPage_ = 0;
  int pageCount_ = 1;
  int selected_ = -1;
  TViewFonts fonts_;
  TPageParams params_;
  bool headerSet_ = false;
};

}  // namespace shell
