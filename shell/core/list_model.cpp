/*
 * Ties the report text, its page breaks, fonts and page parameters together. Load reads the file
 * and creates the break set, and Layout fits the normal font and then paginates. The break
 * commands edit separator lines in lines_ and paginate again. breaks_ exists only after a
 * successful Load, so the methods that use it check it first. Paginate rewrites lines_, so a line
 * index taken before a break edit may point at another line afterwards.
 */
#include "shell/core/list_model.h"

namespace shell {

bool TListModel::Load(const std::string& path, const TListOptions& options, const std::u32string& pageLabel) {
  options_ = options;
  if (!LoadReport(path, options.dosToWindows, lines_, textWidth_)) return false;
  // The break set is built only after the file has loaded, from its text width, so a failed Load
  // leaves breaks_ empty.
  breaks_.emplace(pageLabel, textWidth_);
  TLogFont normal;
  normal.charSet = options.charSet;
  if (!options.face.empty()) normal.face = options.face;
  SetNormalFont(normal);
  // Until Layout fits a font, one page holds the whole text.
  linesPerPage_ = LineCount();
  return true;
}

void TListModel::SetNormalFont(const TLogFont& font) { fonts_ = DeriveViewFonts(font, options_.smallScale); }

void TListModel::Layout(TFontMeasurer& measurer, const TFitTarget& target) {
  TLogFont normal = NormalFont();
  // FitFont works on a copy of the normal font, and the other four fonts are derived again from
  // the result.
  FitFont(normal, measurer, target, {options_.fitToWidth, options_.enlargeToWidth, options_.enlargePermitted},
          linesPerPage_);
  SetNormalFont(normal);
  Paginate();
}

void TListModel::Paginate() {
  if (!breaks_) return;
  pageCount_ = breaks_->Paginate(lines_, linesPerPage_, 1);
}

bool TListModel::Select(int line) {
  if (pageCount_ < 2 || line < 0 || line >= LineCount()) return false;
  selected_ = line;
  return true;
}

bool TListModel::InsertPageBreak() {
  if (!breaks_ || !breaks_->InsertBreak(lines_, selected_)) return false;
  Paginate();
  return true;
}

bool TListModel::DeletePageBreak() {
  if (!breaks_ || !breaks_->DeleteBreak(lines_, selected_)) return false;
  Paginate();
  // Removing a break and repaginating can shorten the text, so the selection is clamped to the new
  // last line.
  if (selected_ >= LineCount()) selected_ = LineCount() - 1;
  return true;
}

bool TListModel::CanDeletePageBreak() const {
  return breaks_ && selected_ > 0 && selected_ < LineCount() &&
         breaks_->Kind(lines_[static_cast<size_t>(selected_)]) == LineKind::kManualBreak;
}

TFitTarget TListModel::FitTarget(bool hasPrinter, int printableWidth, int printableHeight,
                                 const TPageBand& band) const {
  TFitTarget target;
  target.band = band;
  target.hasPrinter = hasPrinter;
  target.printableWidth = printableWidth;
  target.printableHeight = printableHeight;
  target.textWidth = textWidth_;
  target.lineCount = LineCount();
  return target;
}

TPrintJob TListModel::MakePrintJob() const {
  TPrintJob job;
  job.lines = &lines_;
  if (breaks_) job.pageStarts = FindPageStarts(lines_, *breaks_);
  const TNumbering& n = params_.numbering;
  job.numberAtTop = n.printNumbers && n.position == kNumberAtTop;
  job.numberAtBottom = n.printNumbers && n.position == kNumberAtBottom;
  job.header = FormHeaderLines(params_.header, LineWidth(), job.numberAtTop, n.alignment);
  job.footer = FormHeaderLines(params_.footer, LineWidth(), job.numberAtBottom, n.alignment);
  job.numberOnFirstPage = n.numberOnFirstPage;
  job.firstPageNumber = n.firstPageNumber;
  return job;
}

}  // namespace shell
