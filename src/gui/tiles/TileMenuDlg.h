#pragma once
// The tile-map menus: one button per tile source or family (ids 1071-1094); a click ends the menu with
// IDOK and the choice (the id minus 1071). "GEOSPACE" (1094) is always hidden.
#include <array>

#include "platform/windows/Dialog.h"

class CAutoTileMenuDlg : public vn::CDialog {
 public:
  enum : int { IDD = 571, IDC_FIRST = 1071, IDC_GEOSPACE = 1094, CHOICES = 24 };
  // The choice of the button clicked, -1 before.
  int GetChoice() const { return m_nChoice; }
  void OnTileButton(int id);

 protected:
  explicit CAutoTileMenuDlg(QWidget* parent);
  void CreateControls() override;

 private:
  int m_nChoice = -1;
};

class CAutoTileMenuOpenDlg : public CAutoTileMenuDlg {
 public:
  explicit CAutoTileMenuOpenDlg(QWidget* parent = nullptr) : CAutoTileMenuDlg(parent) {}

 protected:
  bool OnInitDialog() override;
};

class CAutoTileMenuCloseDlg : public CAutoTileMenuDlg {
 public:
  // One flag per choice: 0 disables its button.
  CAutoTileMenuCloseDlg(const std::array<int, CHOICES>& open, QWidget* parent = nullptr)
      : CAutoTileMenuDlg(parent), m_open(open) {}

 protected:
  bool OnInitDialog() override;

 private:
  std::array<int, CHOICES> m_open;
};
