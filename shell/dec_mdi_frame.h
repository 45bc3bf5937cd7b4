#pragma once
#include <QMainWindow>
#include <map>
#include <string>

class QAction;
class QToolBar;

namespace shell {

class TTransClient;

// The program's main window: menu 100, one empty tool bar, the client in the middle. It
// covers the primary screen, has no maximise button and starts minimised.
class TDecMDIFrame : public QMainWindow {
 public:
  TDecMDIFrame(const std::string& title, TTransClient* client);
  ~TDecMDIFrame() override;

  TTransClient* Client() const { return client_; }
  QToolBar* ControlBar() const { return controlBar_; }
  QAction* Action(int command) const;
  // The File menu's enablers: page parameters, print and printer setup need a result window
  // in front and a printer.
  void UpdateEnablers();

 private:
  void Forward(int command);

  TTransClient* client_;
  QToolBar* controlBar_;
  std::map<int, QAction*> actions_;
};

}  // namespace shell
