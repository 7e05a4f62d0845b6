// The yardstick for start-up: a bare Qt Widgets window of the main window's size, shown, with
// nothing in it, built as the program is built.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(953, 471);
  window.show();
  return QApplication::exec();
}
