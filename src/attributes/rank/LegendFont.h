#pragma once
// The legend font dialog ("凡例のフォント設定"): the title font and the item-name font of a legend, each with
// its text colour. Modal; it works on copies, and the caller copies both records back after OK.
#include <functional>

#include "controls/FontChoice.h"
#include "platform/windows/Dialog.h"
#include "styling/FontRecord.h"

class ColorButton;
class QFont;

class CLegendFont : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 485 };
  enum : int { IDC_TITLE_FONT = 1071, IDC_TITLE_COLOR = 1072, IDC_ITEM_FONT = 1073, IDC_ITEM_COLOR = 1074 };

  CLegendFont(const FontRecord& title, const FontRecord& item, QWidget* parent = nullptr);

  const FontRecord& GetTitleFont() const { return m_title; }
  const FontRecord& GetItemFont() const { return m_item; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnFont(FontRecord& font, int buttonId);
  void OnColorChanged();

  FontRecord m_title;
  FontRecord m_item;
  ColorButton* m_titleColor = nullptr;
  ColorButton* m_itemColor = nullptr;
};
