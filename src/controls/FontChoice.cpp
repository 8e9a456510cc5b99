/*
 * Runs Qt's font dialog on a logical font and writes an accepted choice back into the same record,
 * unless an installed hook answers in the dialog's place.
 */
#include "controls/FontChoice.h"

#include <QFont>
#include <QFontDialog>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/QtText.h"
#include "platform/draw/FontFace.h"
#include "util/text/TextUtil.h"

namespace {

FontDialogHook& FontDialogHookSlot() {
  static FontDialogHook hook;
  return hook;
}

}  // namespace

void QFontToLogFont(const QFont& chosen, int dpi, LOGFONT& font) {
  const std::string family = chosen.family().toStdString();
  // The dialog opens on the substituted face, so getting that family back means the user left the
  // face alone and the stored name stays.
  if (family != vn::SubstituteFaceName(font.lfFaceName)) {
    const std::string face = vn::FromQString(chosen.family());
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    CopyTruncatedMbcs(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  }
  int pixels = chosen.pixelSize();
  // Qt reports a pixel size of -1 for a font set in points; 12 points at 96 dpi then give 12 * 96
  // / 72 = 16, stored as -16.
  if (pixels <= 0) pixels = static_cast<int>(std::lround(chosen.pointSizeF() * (dpi > 0 ? dpi : 96) / 72.0));
  if (pixels > 0) font.lfHeight = -pixels;
  font.lfWeight = static_cast<int>(chosen.weight());
  font.lfItalic = chosen.italic() ? 1 : 0;
  font.lfUnderline = chosen.underline() ? 1 : 0;
  font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
}

bool ChooseLogFont(LOGFONT& font, QWidget* parent) {
  if (FontDialogHookSlot()) return FontDialogHookSlot()(font);
  QFont shown;
  vn::LogFontToQFont(font, shown);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, shown, parent);
  if (!ok) return false;
  QFontToLogFont(chosen, parent ? parent->logicalDpiY() : 96, font);
  return true;
}

FontDialogHook SetFontDialogHook(FontDialogHook hook) {
  FontDialogHook previous = std::move(FontDialogHookSlot());
  FontDialogHookSlot() = std::move(hook);
  return previous;
}

