#include "app/MainFrame.h"

#include "app/PuxApp.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(kAppTitle));
  resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;
