#pragma once
// A small modal choice among radio buttons (ids 1301, 1302, ...), optionally framed by a group box and
// followed by hint lines, with OK and Cancel. Constructed with the current choice; after OK holds the
// chosen one. A choice outside the buttons checks none, and OK without a checked button keeps it.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class QButtonGroup;

namespace vn {

class CRadioChoiceDlg : public CDialog {
 public:
  static constexpr int kFirstRadioId = 1301;

  struct Texts {
    std::string caption;               // CP932
    std::string groupCaption;          // empty: no group box
    std::vector<std::string> choices;  // one radio button each
    std::vector<std::string> hints;    // lines below the buttons
  };

  CRadioChoiceDlg(int templateId, Texts texts, int choice, QWidget* parent = nullptr);
  ~CRadioChoiceDlg() override;

  int m_nChoice;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Texts m_texts;
  QButtonGroup* m_group = nullptr;
};

}  // namespace vn
