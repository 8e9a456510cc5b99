/*
 * Composes the title as a byte string before converting it; a null document counts as having no
 * edit layer.
 */
#include "attributes/SearchCaption.h"

#include <string>

#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "platform/QtText.h"

void SetSearchCaption(vn::CDialog& dialog, const CPuxDoc* doc, const char* name) {
  std::string caption = name;
  if (const PuxData* edit = doc ? doc->GetEditLayer() : nullptr) caption += "  " + edit->GetName();
  dialog.setWindowTitle(vn::ToQString(caption));
}
