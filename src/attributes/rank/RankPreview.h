#pragma once
// What a classification dialog does to the layer's drawer: a preview stores a record with classification
// display on and recomputes the classes; OK does the same and shows the legend; Cancel puts back the display
// settings and record the dialog found, but only when a preview changed them.
#include <cstdint>
#include <memory>
#include <vector>

#include "styling/FontRecord.h"
#include "styling/RankStyle.h"
#include "styling/VectorDispInfo.h"

class CPuxDoc;
class PuxData;
class PuxDraw;
class QWidget;

class RankPreview {
 public:
  // `keepFlagFour`: polygon dialogs leave display flag 4 as it is, the others clear it.
  RankPreview(CPuxDoc* doc, PuxData& layer, bool keepFlagFour);
  ~RankPreview();

  PuxDraw* Drawer() const { return m_pDraw; }
  int Count() const { return m_previews; }
  // Whether the drawer now shows the classification.
  bool IsShown() const;

  // Stores the record and recomputes the classes, redrawing the layer; counted as a preview.
  void Preview(const RankStyle& rank);
  // Stores only the record (nothing to reclassify), redrawing the layer; counted as a preview.
  void PreviewRecord(const RankStyle& rank);
  // OK: stores the record, hands the document the legend fonts, rebuilds the class legend and closes the
  // legend-visibility window.
  void Accept(const RankStyle& rank, const FontRecord& titleFont, const FontRecord& itemFont);
  // Cancel: the entry state back after any preview.
  void Restore();

 private:
  bool Store(const RankStyle& rank);
  void Redraw();

  CPuxDoc* m_pDoc;  // may be null
  PuxData& m_layer;
  PuxDraw* m_pDraw;
  bool m_keepFlagFour;
  VectorDispInfo m_entryDisp;
  std::unique_ptr<RankStyle> m_entryRank;
  std::vector<std::uint8_t> m_entryFilter;  // the entries the legend check window had switched off
  int m_previews = 0;
};

// The legend font dialog over the two fonts; false, both unchanged, on Cancel.
bool EditRankLegendFonts(FontRecord& titleFont, FontRecord& itemFont, QWidget* parent);
// After a classification dialog's OK: the browse tool is selected and the main window activated again.
void ReturnToBrowsing(CPuxDoc& doc);
