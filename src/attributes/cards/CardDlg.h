#pragma once
// What the attribute card and the table card share: one user layer, a current row among the layer's rows,
// "前へ" and "次へ" stepping over locked rows with the map following when box 1022 asks, the position
// "%d/%d", keys offered to the map tool first, and the work-file placement. Modeless, hidden on close.
#include <functional>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

class CPuxDoc;
class Gen;
class QKeyEvent;
struct MapRect;

class CCardDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDC_POSITION = 1121, IDC_PREV = 1071, IDC_NEXT = 1072, IDC_CENTRE = 1022 };
  // Centres the map on a rectangle; true when the view moved.
  using Centring = std::function<bool(const MapRect&)>;
  // A shared box set by the user: the owner sets it in the layer's other attribute windows.
  using CheckShare = std::function<void(int id, bool on)>;
  // Offers a key to the map tool first (Space, Shift, Ctrl); true when it took it.
  using KeyForward = std::function<bool(const QKeyEvent&)>;

  // Builds the controls and shows the record once; the window stays hidden.
  void Create();
  // Refills the card from the layer's last selected row.
  virtual void ShowRecord() = 0;
  // "前へ" (-1) and "次へ" (+1): wrapping, over locked rows, at most one cycle; the row reached is selected.
  void Step(int step);

  void SetCentring(Centring centring) { m_centring = std::move(centring); }
  void SetCheckShare(CheckShare share) { m_checkShare = std::move(share); }
  void SetKeyForward(KeyForward forward) { m_keyForward = std::move(forward); }
  Gen* GetLayer() const { return m_pLayer; }
  // The current row, -1 for none.
  int Position() const { return m_nCurrent; }

 protected:
  CCardDlg(int idd, CPuxDoc* doc, Gen* layer, QWidget* parent);

  virtual int StepRowCount() const = 0;
  virtual bool IsStepRowLocked(int row) const = 0;
  // Selects the features of row `row` (the layer's selection is empty).
  virtual void SelectStepRow(int row) = 0;

  // The position edit, the two buttons and box 1022 (its click shared and centring).
  void AddStepControls();
  // Key messages of the widget go to the map tool first.
  void ForwardKeys(QWidget* widget);
  // "%d/%d" of the current row + 1 and the count.
  void ShowPosition(int count);
  // The edit and the buttons on the line at `top`.
  void PlaceStepControls(int w, int top);
  void CentreOnSelection();
  // A read work-file line: the window at `screen` when given, shown without activation or hidden.
  void PlaceAndShow(const RECT* screen, bool visible);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  // A key the map tool may not take now (an editor open).
  virtual bool KeepsKeys() const { return false; }

  CPuxDoc* m_pDoc;  // not owned
  Gen* m_pLayer;    // not owned
  int m_nCurrent = -1;
  bool m_created = false;
  Centring m_centring;
  CheckShare m_checkShare;
  KeyForward m_keyForward;
};

// The position one step (+1 or -1) from `from` (-1: none, where "次へ" reaches the first row and "前へ" the
// last) over `count` rows, wrapping; a row for which `locked` holds is stepped over, at most `count` steps
// in all, ending on the row reached. -1 when there are no rows.
int StepCardPosition(int from, int count, int step, const std::function<bool(int)>& locked);
