#pragma once
// The factory of the document's title, legend and link-menu lists, and what the two list windows share.
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "document/DocWindows.h"
#include "document/windows/DecorationWindows.h"
#include "platform/windows/Dialog.h"

class CPuxDoc;
class QCloseEvent;
class QWidget;

// The dialog under both list windows: Enter does nothing; Esc and the close box only hide the list.
class DecorationListDlg : public vn::CDialog, public DecorationList {
 public:
  using vn::CDialog::CDialog;
  void SetShown(bool show) override { setVisible(show); }
  bool IsVisible() const override { return isVisible(); }
  void ActivateOrShow() override;

 protected:
  void OnOK() override {}
  void OnCancel() override { hide(); }
  void closeEvent(QCloseEvent* event) override;
};

class DecorationListWindows : public DecorationListFactory {
 public:
  // The lists are top-level windows over `parent` (the main frame).
  DecorationListWindows(CPuxDoc& doc, QWidget* parent) : m_doc(doc), m_parent(parent) {}
  std::unique_ptr<DecorationList> CreateList(List list) override;

 private:
  CPuxDoc& m_doc;
  QWidget* m_parent;
};

// A list opens with its top-left corner 50 pixels left of and above the mouse cursor, 400 pixels high.
void PlaceDecorationList(QWidget& list, int width);
// The dialog of a decoration the document holds; an item of a list carries it as its data.
vn::CDialog* DecorationDialog(const DecorationPtr& window);
// The window behind an item's data while the document still holds it among `windows`, else null.
vn::CDialog* HeldDecoration(const std::vector<DecorationPtr>& windows, const void* data);
// The title text of a listed window: its own, else its window title.
std::string DecorationTitleText(const vn::CDialog& window);
// Runs a command of a listed window; false for a window that takes none.
bool SendDecorationCommand(vn::CDialog& window, int id);
// Sends the command to each window still there, from the last to the first.
void SendToDecorationsLastFirst(const std::vector<QPointer<vn::CDialog>>& windows, int id);
