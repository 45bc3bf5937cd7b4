#pragma once
// The modal window that a test expects to be open (from a timer while the window runs its own
// loop): the window as its type, or null after a test failure naming it, with every window
// closed so that the loop ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace shell_test {

template <class Window>
Window* ActiveModal(const char* what) {
  auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
  if (!window) {
    ADD_FAILURE() << "no " << what;
    QApplication::closeAllWindows();
  }
  return window;
}

}  // namespace shell_test
