/*
 * Builds the border-style pictures once, a "なし" sample followed by line samples 1 to 8, and fills
 * combos from them.
 */
#include "controls/combos/ComboLinePol.h"

#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboSamples.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"

ComboLinePol::ComboLinePol() : m_count(9), m_imageList(std::make_unique<CImageList>()) {
  if (!m_imageList->Create(64, 16, 2, kImageComboMask)) {
    m_imageList.reset();
    return;
  }
  // Added first so that it takes picture 0, which keeps picture n equal to line style n.
  m_imageList->Add(DrawNoneSample(64, 16), kImageComboMask);
  for (int code = 1; code < m_count; ++code) {
    m_imageList->Add(ComboBoxImageList::DrawLineSample(code), kImageComboMask);
  }
}

ComboLinePol::~ComboLinePol() = default;

void ComboLinePol::FillCombo(QComboBox* combo) const {
  FillIndexImageCombo(combo, m_imageList.get(), m_count, true, {0});
}
