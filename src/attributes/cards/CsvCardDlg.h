#pragma once
// "結合CSV" / "DBF" card (dialog 521): one record of a user layer's attached table (the DBF of a
// Shapefile-backed layer, else the joined CSV) as field name and value, edited in place, stepping through
// the table's rows with "前へ" and "次へ". Modeless, made once per layer and hidden on close; refreshed with
// the layer's other attribute windows.
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"
#include "userlayer/table/GenRows.h"

class CPuxDoc;
class Dbase;
class Gen;
class GridListCtrl;
class InPlaceEdit;
class QKeyEvent;
struct CsvCardLine;
struct MapRect;
namespace vn {
struct ListNotify;
}

class CCsvCardDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 521, IDC_LIST = 1011, IDC_POSITION = 1121, IDC_PREV = 1071, IDC_NEXT = 1072, IDC_CENTRE = 1022 };
  using Centring = std::function<bool(const MapRect&)>;
  using CheckShare = std::function<void(int id, bool on)>;
  using KeyForward = std::function<bool(const QKeyEvent&)>;

  CCsvCardDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);
  ~CCsvCardDlg() override;

  // Builds the controls once; the window stays hidden.
  void Create();
  // Refills the card from the table row of the layer's last selected feature.
  void ShowRecord();
  // The DBF's field names again, after its fields changed; nothing for a joined table.
  void ReloadFields();
  // "前へ" (-1) and "次へ" (+1).
  void Step(int step);

  // In-place editing of the value of field `field` (the list row): whether an editor may open, and the
  // text it ended with (null: cancelled).
  bool OnBeginLabelEdit(int field);
  void OnEndLabelEdit(int field, const std::string* text);
  // Opens the editor on a field's value as the grid would; false when refused.
  bool EditField(int field);
  InPlaceEdit* Editor() const { return m_editor; }

  void SetCentring(Centring centring) { m_centring = std::move(centring); }
  void SetCheckShare(CheckShare share) { m_checkShare = std::move(share); }
  void SetKeyForward(KeyForward forward) { m_keyForward = std::move(forward); }

  Gen* GetLayer() const { return m_pLayer; }
  bool IsDbfMode() const { return m_bDbf; }
  int Position() const { return m_nCurrent; }
  int TableRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::vector<std::string>& FieldNames() const { return m_fieldNames; }
  // The value shown for field `field`.
  std::string ValueText(int field) const;
  GridListCtrl* Grid() const { return m_pList; }

  // The work-file line after the key, `clientRect` the window in the main window's client coordinates.
  std::string WriteWindowState(const RECT& clientRect) const;
  // A read line: the window at `screen` (where it stands without one), shown or hidden, its columns.
  void ApplyWindowLine(const CsvCardLine& line, const RECT* screen);
  // Widths of the first columns given, then the display order when given.
  void RestoreColumns(const std::vector<int>& widths, const std::vector<int>* order);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void ReadFieldNames();
  void FillItems();
  int OnListNotify(vn::ListNotify& n);
  void CloseEditor();
  void LayOut(int w, int h);
  void CentreOnSelection();
  bool IsRowLocked(const TableListRow& row) const;

  CPuxDoc* m_pDoc;        // not owned
  Gen* m_pLayer;          // not owned
  const Dbase* m_pTable;  // the layer's DBF, or null
  int m_nCurrent = -1;
  bool m_bDbf = false;
  bool m_created = false;
  std::vector<std::string> m_fieldNames;
  std::vector<TableListRow> m_rows;
  GridListCtrl* m_pList = nullptr;
  InPlaceEdit* m_editor = nullptr;
  Centring m_centring;
  CheckShare m_checkShare;
  KeyForward m_keyForward;
};
