#pragma once
// Base of the document's modeless search windows (string, numeric, annotation-text and calendar search):
// created once by their commands above the document, kept by it, and retitled when the edit layer
// changes.
#include "platform/windows/Dialog.h"

struct FindRequest;

class SearchWindow : public vn::CDialog {
 public:
  using vn::CDialog::CDialog;

  // The search's name, followed by the edit layer's name when there is one.
  virtual void RefreshTitle() = 0;
  // Fills the window's fields from a search made elsewhere (the navigation link); most windows ignore it.
  virtual void SetConditions(const FindRequest& request) {}

 protected:
  // A search window has no OK or Cancel: Enter and Esc neither search nor close it.
  void keyPressEvent(QKeyEvent* event) override;
  // The close box only hides: the texts and options are kept for the next search.
  void closeEvent(QCloseEvent* event) override;
};
