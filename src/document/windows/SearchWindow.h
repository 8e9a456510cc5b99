#pragma once
// The document's modeless search windows (string, numeric, annotation-text and calendar search) as it keeps
// them: created once by their commands above the document (gui/windows/SearchDialog.h is their dialog
// base), and retitled when the edit layer changes.
#include "document/windows/ToolWindow.h"

struct FindRequest;

class SearchWindow : public ToolWindow {
 public:
  // The search's name, followed by the edit layer's name when there is one.
  virtual void RefreshTitle() = 0;
  // Fills the window's fields from a search made elsewhere (the navigation link); most windows ignore it.
  virtual void SetConditions(const FindRequest& request) {}
};
