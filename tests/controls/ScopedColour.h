#pragma once
// Answers every colour dialog of the colour buttons with one colour while alive.
#include <utility>

#include "controls/ColorButton.h"

class ScopedColour {
 public:
  explicit ScopedColour(COLORREF c)
      : m_previous(ColorButton::SetDialogHook([c](COLORREF& out, bool) {
          out = c;
          return true;
        })) {}
  ~ScopedColour() { ColorButton::SetDialogHook(std::move(m_previous)); }
  ScopedColour(const ScopedColour&) = delete;
  ScopedColour& operator=(const ScopedColour&) = delete;

 private:
  ColorButton::DialogHook m_previous;
};
