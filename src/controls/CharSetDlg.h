#pragma once
// The two text style dialogs ("文字設定") over one FontRecord. They never write the record: each change goes
// to the owner as a proposed record, which the owner stores and repaints at once; Cancel proposes the
// record as it was when the dialog opened.
#include <functional>

#include "platform/windows/Dialog.h"
#include "styling/FontRecord.h"

class ColorButton;

// What the owner does with the dialog's proposals. `propose` gets a complete record, valid only during
// the call; `reset` fills the owner's live record with the default of that use before it returns.
struct CharSetOwner {
  std::function<void(const FontRecord& proposed)> propose;
  std::function<void()> reset;
};

class CCharSetBaseDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_FONT = 1071,
    IDC_TEXT_COLOR = 1072,
    IDC_BACK_COLOR = 1073,
    IDC_RESET = 1074,
    IDC_TRANSPARENT = 1021,
  };

 protected:
  // `live` stays owned by the owner, who keeps it up to date while the dialog is open.
  CCharSetBaseDlg(int templateId, const FontRecord* live, bool fontEffects, CharSetOwner owner, QWidget* parent);

  // The font, colour and background controls, laid out in `layout`'s dialog.
  void CreateCommonControls();
  virtual void LoadControls();
  void Propose(const FontRecord& record);
  FontRecord LiveCopy() const { return m_pLive ? *m_pLive : FontRecord{}; }

  void OnCancel() override;
  void OnReset();

  const FontRecord* m_pLive;
  FontRecord m_snapshot;
  bool m_fontEffects;
  CharSetOwner m_owner;
  ColorButton* m_textColor = nullptr;
  ColorButton* m_backColor = nullptr;

 private:
  void OnColorChanged();
  void OnTransparent();
  void OnFont();
};

class CCharSetDlg : public CCharSetBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 432 };
  enum : int { IDC_VERTICAL = 1022, IDC_PLACE_FIRST = 1301, IDC_PLACE_LAST = 1309 };

  CCharSetDlg(const FontRecord* live, bool fontEffects, bool verticalWriting, CharSetOwner owner,
              QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void LoadControls() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_verticalWriting;
};

class CCharSetDlg2 : public CCharSetBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 433 };
  enum : int { IDC_HORIZONTAL = 1231, IDC_VERTICAL_PLACE = 1232 };

  CCharSetDlg2(const FontRecord* live, bool justifiedLists, bool fontEffects, CharSetOwner owner,
               QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void LoadControls() override;

 private:
  bool m_justified;
};
