#pragma once
// The free legend: a title and items the user composes (each a point, line or area sample with its name),
// floating over the map, pinned or not. Its whole state is one text line ("Legend2"), used by the work file
// and by legend files alike.
#include <memory>
#include <string>
#include <vector>

#include "gui/decorations/DecorationBehaviour.h"
#include "document/windows/DecorationWindows.h"
#include "gui/windows/LegendBaseDlg.h"
#include "styling/FontRecord.h"
#include "styling/Legend.h"
#include "styling/LegendLine.h"

class CPuxDoc;
class QContextMenuEvent;
class QKeyEvent;
class QResizeEvent;

class CLegendDlg : public CLegendBaseDlg, public WidgetDecoration, public ListedDecoration {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  enum : int {
    ID_SETTINGS = 32962,
    ID_HIDE = 32963,
    ID_NORMAL_SIZE = 32964,
    ID_PIN = 32965,
    ID_CLOSE = 32966,
  };

  explicit CLegendDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLegendDlg() override;

  // Size and cached picture from the title, fonts and items; the top moves down by `offset`.
  void Rebuild(int offset);
  void SetTitle(const std::string& title);
  void SetTitleFont(const FontRecord& font);
  void SetItemFont(const FontRecord& font);
  // Takes the items in their order in place of the present ones.
  void SetItems(std::vector<Legend> items);
  void AddItem(const Legend& item);
  void DeleteItem(int index);
  // The item editor on item `index`; OK copies it into `templ`, Cancel restores it. False for Cancel or an
  // index out of range.
  bool EditItem(int index, Legend& templ);
  void MoveItemUp(int index);
  void MoveItemDown(int index);

  const std::string& Title() const { return m_title; }
  const FontRecord& TitleFont() const { return m_titleFont; }
  const FontRecord& ItemFont() const { return m_itemFont; }
  const std::vector<Legend>& Items() const { return m_items; }
  int SwatchWidth() const { return m_swatchWidth; }
  int ClientWidth() const { return m_clientWidth; }
  int ClientHeight() const { return m_clientHeight; }

  // The legend line under `key` with its line end: fields, window rectangle, shown flag and pin state.
  std::string WriteLine(const char* key) const;
  // Applies a split "Legend1" or "Legend2" line; the index after the items, 0 when refused (nothing changes).
  int ReadLegend1(const std::vector<std::string>& fields);
  int ReadLegend2(const std::vector<std::string>& fields);
  // The old "Legend" line; false when refused.
  bool ReadLegend(const std::vector<std::string>& fields);
  // Title, fonts, items and pin state of a line that was taken.
  void ApplyLine(const LegendLineData& line);
  // A work-file line after it was taken: placed at its rectangle, shown or hidden, pin state applied.
  void PlaceFromLine(const LegendLineData& line);
  // A "Legend", "Legend1" or "Legend2" line (by key) taken, applied and placed.
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) override;
  // Empty for a legend without items.
  std::string FormatWorkLine(const char* key, const std::string& workPath) const override;

  // The legend editor on this window: Cancel restores title, fonts and items. True on OK.
  bool EditSettings();

  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;

  std::vector<MenuEntry> MenuEntries() const;
  void OnCommand(int id);
  std::string GetTitleText() const override { return m_title; }
  void OnDecorationCommand(int id) override { OnCommand(id); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawContent(CDC* dc, int width);
  LegendLineData LineData() const;

  CPuxDoc* m_pDoc;  // may be null
  std::string m_title;
  FontRecord m_titleFont;
  FontRecord m_itemFont;
  std::vector<Legend> m_items;
  int m_swatchWidth = 21;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  bool m_inResize = false;
};
