#pragma once
#include <QMdiSubWindow>
#include <map>
#include <memory>
#include <string>

#include "shell/qt/qt_canvas.h"
#include "shell/core/list_model.h"
#include "shell/core/page_geometry.h"

class QAction;
class QMenu;
class QPrinter;

namespace shell {

class TListView;
class TTransClient;
struct TPrintOutcome;

// Why a result window could not be opened.
enum ListWinFailure { kNoClient = -1, kNoLineStore = 1, kFileUnreadable = 2 };

// The result window: the report with its page breaks, fonts and page parameters, shown
// maximised in the client and printed on the client's printer.
class TListWin : public QMdiSubWindow {
 public:
  // The window, or null with the code of the failure (ListWinFailure); nothing is thrown.
  static TListWin* Create(TTransClient* client, const std::string& title, const std::string& fileName,
                          QPrinter& printer, const std::string& caption, const TListOptions& options, int& code);
  ~TListWin() override;

  TListModel& Model() { return model_; }
  const TListModel& Model() const { return model_; }
  TListView* View() const { return view_; }
  QMenu* PopupMenu() const { return popup_; }
  QAction* Action(int command) const;
  const std::string& FileName() const { return fileName_; }
  bool HasPrinter() const;

  // Screen metrics for painting.
  const ui::TDeviceFonts& ScreenFonts() const { return *screenFonts_; }
  const TLineMetrics& Metrics() const { return metrics_; }
  int LeftMarginPixels() const { return leftMarginPx_; }
  int TotalWidth() const { return totalWidth_; }
  const TPageGeometry& Geometry() const { return geometry_; }

  // The commands of the menus and accelerators.
  void CmFont();
  void CmInsertPageBreak();
  void CmDeletePageBreak();
  void CmPageParameters();
  // Prints the pages asked for; a print that cannot start or fails is told in a box that
  // names its file (or printer).
  void CmPrint();
  void CmPrinterSetup();
  // New margins in mm; everything is laid out again.
  void SetMargins(int left, int right, int top, int bottom);

  // A click at the view's y: selects that line when the text has two pages or more.
  void SelectAt(int y);
  // The popup menu at a global position, with two pages or more.
  void ShowPopup(const QPoint& globalPos);
  // Sets the commands' enabled states from the window's state.
  void UpdateEnablers();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TListWin(TTransClient* client, QPrinter& printer, std::string caption);
  void InitPages();
  void CalcPageSize();
  // The body's top and the header's and footer's positions in printer pixels.
  TPageBand PageBand() const;
  void Layout();          // page size, font fit, fonts, pagination, metrics, repaint
  void CreateFonts();
  void CalcTextMetrics();
  void Changed();         // after any change of the text: scroll ranges, enablers, repaint
  void MakeActions();
  void ShowPrintFailure(const TPrintOutcome& outcome);

  QPrinter& printer_;
  std::string caption_;
  std::string fileName_;
  TListModel model_;
  TListView* view_ = nullptr;
  QMenu* popup_ = nullptr;
  std::map<int, QAction*> actions_;
  std::unique_ptr<ui::TDeviceFonts> screenFonts_;
  TLineMetrics metrics_;
  TPageGeometry geometry_;
  TDeviceScale printerScale_;
  TDeviceScale screenScale_;
  int leftMarginPx_ = 0;
  int totalWidth_ = 0;
  bool counted_ = false;
};

}  // namespace shell
