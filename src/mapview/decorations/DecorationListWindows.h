#pragma once
// The factory of the document's title, legend and link-menu lists, and what the two list windows share.
#include <QPointer>

#include <memory>
#include <vector>

#include "document/DocWindows.h"
#include "document/windows/DecorationWindows.h"

class CPuxDoc;
class QWidget;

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
// The window behind an item's data while the document still holds it among `windows`, else null.
vn::CDialog* HeldDecoration(const std::vector<DialogPtr>& windows, const void* data);
// Sends the command to each window still there, from the last to the first.
void SendToDecorationsLastFirst(const std::vector<QPointer<vn::CDialog>>& windows, int id);
