#pragma once
// The dialog base of the document's search windows (attributes/search): Enter and Esc neither search nor
// close, and the close box only hides, keeping the texts and options for the next search.
#include "document/windows/SearchWindow.h"
#include "gui/windows/ToolDialog.h"

class SearchDialog : public ToolDialog<SearchWindow> {
 public:
  using ToolDialog<SearchWindow>::ToolDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
