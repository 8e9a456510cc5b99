#pragma once
// Themed drawing: the desktop style's pictures of the controls of a window class (the check boxes of the
// "BUTTON" class), drawn into a DC.
#include <memory>

#include "platform/draw/Dc.h"
#include "platform/draw/Gdi.h"

class QWidget;

// Parts and states of the "BUTTON" class.
enum : int { BP_CHECKBOX = 3 };
enum : int {
  CBS_UNCHECKEDNORMAL = 1,
  CBS_UNCHECKEDHOT = 2,
  CBS_UNCHECKEDPRESSED = 3,
  CBS_UNCHECKEDDISABLED = 4,
  CBS_CHECKEDNORMAL = 5,
  CBS_CHECKEDHOT = 6,
  CBS_CHECKEDPRESSED = 7,
  CBS_CHECKEDDISABLED = 8,
  CBS_MIXEDNORMAL = 9,
  CBS_MIXEDHOT = 10,
  CBS_MIXEDPRESSED = 11,
  CBS_MIXEDDISABLED = 12,
};
// Results of the theme calls: done, nothing done (no theme), refused.
enum : int { THEME_OK = 0, THEME_NOTHING = 1, THEME_INVALID_ARG = -1 };

// The desktop style's drawing of the controls of a class list, for one window.
class CThemeData;
struct CThemeDataDeleter {
  void operator()(CThemeData* theme) const;
};
using ThemeHandle = std::unique_ptr<CThemeData, CThemeDataDeleter>;

// The theme of the class list ("BUTTON") for the window (null: the application's style); null when the
// desktop offers none, so the caller draws its own pictures.
ThemeHandle ThemeOpen(QWidget* window, const char* classList);
// Forgets the theme; THEME_NOTHING for a null one.
int ThemeClose(ThemeHandle& theme);
// Draws a part in a state into the rectangle (logical coordinates of the DC), within `clip` when given.
// THEME_NOTHING without a theme, THEME_INVALID_ARG for a part or state the class does not have.
int ThemeDrawBackground(const CThemeData* theme, CDC* dc, int part, int state, const RECT& rect,
                        const RECT* clip = nullptr);
// Whether ThemeOpen may give themes; tests switch it off to reach the callers' own drawing. Returns the
// setting it replaces.
bool SetThemesAvailable(bool available);
