#pragma once
// The standard font dialog on a logical font, shared by every dialog that lets the user pick a text font.
#include <functional>

#include "platform/draw/Gdi.h"

class QFont;
class QWidget;

// True with the chosen font on OK. The face is stored as the user chose it; the font shown first goes
// through the face substitution.
bool ChooseLogFont(LOGFONT& font, QWidget* parent);
// A chosen Qt font into a logical font that already holds the font it was chosen from: face, pixel height
// (negative; point sizes at `dpi`), weight, italic, underline and strike-out; the character set and the rest
// are kept. A face that is the substitute of the old face keeps the old face name.
void QFontToLogFont(const QFont& chosen, int dpi, LOGFONT& font);
// Replaces the font dialog (tests): gets the font, returns true after changing it for OK. Returns the
// previous hook.
using FontDialogHook = std::function<bool(LOGFONT& font)>;
FontDialogHook SetFontDialogHook(FontDialogHook hook);
