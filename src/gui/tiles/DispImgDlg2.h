#pragma once
// The display settings of one web-map tile layer ("地理院地図", 765) and of one elevation-tile layer (766):
// modeless, every change stored in the document's record of the kind at once.
#include "platform/windows/Dialog.h"

class CPuxDoc;
struct RasterDispSettings;

// The zoom-to-scale table radios both dialogs share.
inline constexpr int IDC_TILE_TABLE_SPEED = 1306;
inline constexpr int IDC_TILE_TABLE_QUALITY = 1307;
inline constexpr int IDC_TILE_TABLE_USER = 1308;

class CDispImgDlg2 : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 765 };
  enum : int { IDC_MULTIPLY = 1021, IDC_TILE_COORDS = 1022 };

  CDispImgDlg2(CPuxDoc* doc, int kind, QWidget* parent = nullptr);
  void Create();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  RasterDispSettings Current() const;
  void Store(const RasterDispSettings& settings);
  void OnClick();
  void OnTable(int table);
  void OnUserTable();
  void ShowControls();

  CPuxDoc* m_pDoc;
  int m_kind;
};

class CDispImgdemDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 766 };
  enum : int { IDC_MULTIPLY = 1021, IDC_SHADING = 1024, IDC_TINT = 1071 };

  CDispImgdemDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);
  void Create();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  RasterDispSettings Current() const;
  void Store(const RasterDispSettings& settings);
  void OnClick();
  void OnTint();

  CPuxDoc* m_pDoc;
  int m_kind;
};
