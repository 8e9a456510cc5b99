#pragma once
// The maker of the map decorations that the application installs in the document: a new title, legend or
// link menu of either type gets its editor, the north arrow and the scale bar theirs by the document's
// command.
#include <memory>

#include "document/windows/DecorationWindows.h"

class CPuxDoc;
class QWidget;

class DecorationWindowCreator : public DecorationCreator {
 public:
  // The editors open over `editorParent` (the main frame; null in tests).
  DecorationWindowCreator(CPuxDoc& doc, QWidget* editorParent) : m_doc(doc), m_editorParent(editorParent) {}
  bool Offers(DecorationKind kind) const override;
  DecorationPtr Create(DecorationKind kind) override;
  DecorationPtr Make(DecorationKind kind) override;
  bool Edit(DecorationKind kind, DecorationWindow& window, QWidget* parent) override;

 private:
  CPuxDoc& m_doc;
  QWidget* m_editorParent;
};

// The creator installed in a document for the life of the object, editors without a parent (tests that make
// decorations hold one).
class ScopedDecorationCreator {
 public:
  explicit ScopedDecorationCreator(CPuxDoc& doc);
  ~ScopedDecorationCreator();
  ScopedDecorationCreator(const ScopedDecorationCreator&) = delete;
  ScopedDecorationCreator& operator=(const ScopedDecorationCreator&) = delete;

 private:
  CPuxDoc& m_doc;
  DecorationWindowCreator m_creator;
};
