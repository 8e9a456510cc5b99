#pragma once
// The display-settings dialogs run right after a background Shapefile is read (points 759, lines 755,
// polygons 757): OK keeps the layer with the settings, Cancel makes the opener drop it. Only the layer's
// visibility is offered here so far; the full style pages come with the display-settings dialogs.
#include "platform/windows/Dialog.h"

class PuxData;

class CDispShpBaseDlg2 : public vn::CDialog {
 public:
  enum : int { IDC_LAYER_NAME = 1001, IDC_SHOW_LAYER = 1002 };

  // The settings go to the layer's drawer on OK.
  CDispShpBaseDlg2(int templateId, PuxData* layer, QWidget* parent = nullptr);
  ~CDispShpBaseDlg2() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  PuxData* m_pLayer;  // not owned
};

class CDispShppntDlg2 : public CDispShpBaseDlg2 {
 public:
  enum : int { IDD = 759 };
  explicit CDispShppntDlg2(PuxData* layer, QWidget* parent = nullptr) : CDispShpBaseDlg2(IDD, layer, parent) {}
};

class CDispShparcDlg2 : public CDispShpBaseDlg2 {
 public:
  enum : int { IDD = 755 };
  explicit CDispShparcDlg2(PuxData* layer, QWidget* parent = nullptr) : CDispShpBaseDlg2(IDD, layer, parent) {}
};

class CDispShppolDlg2 : public CDispShpBaseDlg2 {
 public:
  enum : int { IDD = 757 };
  explicit CDispShppolDlg2(PuxData* layer, QWidget* parent = nullptr) : CDispShpBaseDlg2(IDD, layer, parent) {}
};
