#pragma once
// The maker of new titles and link menus of both types that the application installs in the document:
// each new window gets its editor; legends are not made here.
#include <memory>

#include "document/windows/DecorationWindows.h"

class CPuxDoc;
class QWidget;

class DecorationWindowCreator : public DecorationCreator {
 public:
  // The editors open over `editorParent` (the main frame; null in tests).
  DecorationWindowCreator(CPuxDoc& doc, QWidget* editorParent) : m_doc(doc), m_editorParent(editorParent) {}
  bool Offers(DecorationKind kind) const override;
  std::unique_ptr<vn::CDialog> Create(DecorationKind kind) override;

 private:
  CPuxDoc& m_doc;
  QWidget* m_editorParent;
};
