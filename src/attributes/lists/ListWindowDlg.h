#pragma once
// The frame the attribute list and the table list share: one user layer's rows in a table view, selected
// both ways with the map, sorted by one column, with the boxes, keys and work-file line both have.
#include <functional>
#include <string>

#include "attributes/lists/ListWindowLine.h"
#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

class CPuxDoc;
class Gen;
class QAbstractItemModel;
class QKeyEvent;
class QKeySequence;
class QTableView;
struct MapRect;

class CListWindowDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDC_LIST = 1011, IDC_CENTRE = 1022, IDC_ONLY_SELECTED = 1023, IDC_DRAW_SELECTED = 1024 };
  // Centres the map on a rectangle; true when the view moved.
  using Centring = std::function<bool(const MapRect&)>;

  // Builds the controls and columns once; the window stays hidden.
  void Create();
  Gen* GetLayer() const { return m_pLayer; }
  void SortByColumn(int column, int order);
  // A header click: a new column sorts ascending, the same one again reverses.
  void OnColumnClick(int column);
  void SetCentring(Centring centring) { m_centring = std::move(centring); }
  // Esc: every feature of the layer deselected, and no rows.
  virtual void OnEscape();

  int SortColumn() const { return m_nSortColumn; }
  int SortOrder() const { return m_nSortOrder; }
  QTableView* View() const { return m_pView; }
  int ColumnCount() const;

 protected:
  CListWindowDlg(int idd, CPuxDoc* doc, Gen* layer, QWidget* parent);

  // The rows ordered by the sort column (and renumbered), inside a reset of the model.
  virtual void SortRowsInModel() = 0;
  // The rows emptied, inside a reset of the model.
  virtual void ClearRows() = 0;
  virtual int RowCount() const = 0;
  virtual bool IsRowSelected(int row) const = 0;
  virtual void UpdateCaption() = 0;
  virtual void OnCheck(int id) = 0;
  // A key pressed in the list; true when the window took it (typing in the list does nothing).
  virtual bool OnListKey(const QKeyEvent& key) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The table view over `model`: filtered for keys, sorted by header clicks, `onSelection` on each
  // selection change the window did not make itself.
  void MakeView(QAbstractItemModel* model, std::function<void()> onSelection);
  void AddBox(int id, const char* text);
  void AddShortcut(const QKeySequence& keys, std::function<void()> run);
  // Ctrl+Z and Ctrl+Y: the document's undo and redo.
  void AddUndoRedoShortcuts();
  // The list's selection from the rows' flags, without reporting it back.
  void ApplyRowSelection();
  // After the list changed the layer's selection: the map centred on it when the box asks, else redrawn.
  void ShowListSelection();
  bool IsEditLayer() const;
  // The work-file line after the key.
  std::string FormatWindowState(const RECT& clientRect, bool infoBox) const;
  // The rectangle and the sort of a work-file line.
  void ApplyPlaceAndSort(const ListWindowLine& line);
  void reject() override;

  CPuxDoc* m_pDoc;   // not owned
  Gen* m_pLayer;     // not owned
  QTableView* m_pView = nullptr;
  bool m_bOnlySelected = false;
  bool m_bApplying = false;
  bool m_bCreated = false;
  int m_nSortColumn = 0;
  int m_nSortOrder = 1;
  Centring m_centring;
};
