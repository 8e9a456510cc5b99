/*
 * Builds a radio choice with two options from fixed captions and moves it to the cursor once the
 * base class is initialised.
 */
#include "attributes/AttrSelDlg.h"

#include "platform/windows/CursorPlacement.h"
#include "platform/Sjis.h"

CAttrSelDlg::CAttrSelDlg(int choice, QWidget* parent)
    : vn::CRadioChoiceDlg(IDD, {"対象レイヤの指定"_sj, {}, {"編集レイヤ"_sj, "全レイヤ"_sj}, {}}, choice, parent) {}

bool CAttrSelDlg::OnInitDialog() {
  vn::CRadioChoiceDlg::OnInitDialog();
  vn::MoveWindowBesideCursor(this, kCursorOffsetX, kCursorOffsetY);
  return true;
}
