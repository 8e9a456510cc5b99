#pragma once
// The floating legend of a layer's classification: the legend title, then one row per shown class (the
// value range with the unit, "以下" after the top class and "未満" after the others) or per unique value (in
// columns of at most 36 rows, or 20 columns beyond 720 values), each with a sample of its style. The texts
// and the size are fixed when the window is made; a changed classification makes a new window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "attributes/rank/LayerLegendDlg.h"
#include "styling/Legend.h"
#include "styling/RankStyle.h"
#include "util/Messages.h"

class CPuxDoc;
class PuxData;
class QResizeEvent;

// Cuts a range text to `bytes` bytes without splitting a two-byte character.
std::string CutRangeText(const std::string& text, std::size_t bytes);
// The row texts of a class-break record: one per class that is not hidden (empty for hidden ones), the
// lower value padded to the widest lower break, the upper to the widest upper break, then the unit; each
// cut to 40 bytes.
std::vector<std::string> ClassRangeTexts(const RankStyle& rank);
// Rows per column of a unique-value legend of `count` entries.
int UniqueLegendRows(int count);

class CRankNameDlg : public CLayerLegendDlg {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  // Commands of the context menu.
  enum : int {
    ID_LEGEND_CHECK = 32967,
    ID_CLASS_SETTINGS = 32968,
    ID_UNIQUE_SETTINGS = 32969,
    ID_HIDE = 32970,
    ID_NORMAL_SIZE = 32971,
    ID_PIN = 32972,
    ID_CLOSE = 32973,
  };
  // Opens the classification dialog of the layer (unique values or class breaks).
  using SettingsOpener = std::function<void(PuxData& layer, bool unique)>;

  // `rank` is read, and the range texts of a class record written back into it, only while the window is
  // made; the window keeps its own copy.
  CRankNameDlg(CPuxDoc* doc, PuxData& layer, RankStyle& rank, QWidget* parent = nullptr);
  ~CRankNameDlg() override;

  void SetSettingsOpener(SettingsOpener opener) { m_openSettings = std::move(opener); }

  // Writes the legend as shown (the cached picture scaled smoothly to the window's size) to a PNG, JPEG or
  // BMP file by the path's extension (PNG for any other).
  FileResult SaveLegendImage(const char* path);

  // ---- Layout, as the window was made ----------------------------------------------------------------------
  const RankStyle& Snapshot() const { return *m_snapshot; }
  int RowsTop() const { return m_rowsTop; }
  int RowPitch() const { return m_pitch; }
  int RowsPerColumn() const { return m_rowsPerColumn; }
  const std::vector<int>& ColumnWidths() const { return m_columnWidths; }
  int SwatchWidth() const { return m_swatchWidth; }
  int SwatchDy() const { return m_swatchDy; }
  // One drawn row: its entry, column and top-left corner (design pixels); the sample lies SwatchDy lower.
  struct Row {
    int entry;
    int column;
    int x;
    int y;
  };
  const std::vector<Row>& Rows() const { return m_rows; }

  // ---- Context menu ------------------------------------------------------------------------------------------
  std::vector<MenuEntry> MenuEntries() const override;
  void OnCommand(int id) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Measure();
  // Fonts, samples and distances scaled alike; samples at screen size when `dpi` is 0.
  void DrawContent(CDC* dc, Fonts& fonts, int ox, int oy, double scale, int dpi) const override;
  Legend RowItem(int entry) const;

  std::unique_ptr<RankStyle> m_snapshot;
  int m_kind = LEGEND_POINT;
  int m_swatchWidth = 18;
  int m_titleLineHeight = 0;
  int m_rowsTop = 8;
  int m_pitch = 18;
  int m_swatchDy = 0;  // sample below the row top, for fonts taller than it
  int m_textDy = 0;    // text below the row top, for fonts shorter than the sample
  int m_rowsPerColumn = 0;
  std::vector<int> m_columnWidths;
  std::vector<Row> m_rows;
  SettingsOpener m_openSettings;
};
