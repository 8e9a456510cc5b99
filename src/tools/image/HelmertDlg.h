#pragma once
// The layers that move with the edit layer in a one- or two-point alignment, and the choice the document
// asks through (AlignLayerChoice).
#include <vector>

#include "document/edit/AlignLayerChoice.h"
#include "platform/windows/Dialog.h"

class CheckListBox;
class CPuxDoc;
class PuxData;

class CHelmertDlg : public vn::CDialog {
 public:
  enum : int { IDD = 312, IDC_LIST = 1011, IDC_ALL_ON = 1071, IDC_ALL_OFF = 1072 };

  // `type`: 1 one-point, 2 two-point alignment.
  CHelmertDlg(CPuxDoc& doc, int type, QWidget* parent = nullptr);
  ~CHelmertDlg() override;

  CheckListBox* List() const { return m_list; }
  // After OK: the checked layers, in list order.
  const std::vector<PuxData*>& GetChosen() const { return m_chosen; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void CheckAll(bool checked);

  CPuxDoc& m_doc;
  int m_type;
  CheckListBox* m_list = nullptr;
  std::vector<PuxData*> m_chosen;
};

// Runs CHelmertDlg over the document; the application installs one for the run.
class HelmertLayerChoice : public AlignLayerChoice {
 public:
  HelmertLayerChoice(CPuxDoc& doc, QWidget* owner) : m_doc(doc), m_owner(owner) {}
  bool ChooseLayers(int type, std::vector<PuxData*>& chosen) override;

 private:
  CPuxDoc& m_doc;
  QWidget* m_owner;
};
