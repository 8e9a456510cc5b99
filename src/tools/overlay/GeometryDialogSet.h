#pragma once
// The buffer, clip and dissolve dialogs the document asks through (CPuxDoc::SetGeometryDialogs).
#include "document/files/GeometryDialogs.h"

class CPuxDoc;
class QWidget;

class GeometryDialogSet : public GeometryDialogs {
 public:
  GeometryDialogSet(CPuxDoc& doc, QWidget* owner) : m_doc(doc), m_owner(owner) {}
  bool AskBuffer(GeomOpParams& params) override;
  bool AskClip(GeomOpParams& params) override;
  bool AskDissolve(GeomOpParams& params) override;

 private:
  CPuxDoc& m_doc;
  QWidget* m_owner;
};
