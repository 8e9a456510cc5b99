#pragma once
// The legend check window: switches the entries of a layer's classification on and off one by one.
// Features of an entry switched off are classified as in no entry; the class legend lists only the entries
// switched on, all of them with those switched off in grey, or stays as it is. The drawer keeps the full
// classification and the flags beside it, so every later recomputation of the classes keeps the filter.
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/lists/CheckListBox.h"
#include "styling/Legend.h"
#include "styling/RankStyle.h"
#include "platform/windows/Dialog.h"
#include "view/LegendWindows.h"

class CPuxDoc;
class PuxData;
class QComboBox;
class QKeyEvent;

// A check list whose entries carry a legend item: a sample of its style left of the text.
class CheckListBox3 : public CheckListBoxBase {
  Q_OBJECT
 public:
  explicit CheckListBox3(QWidget* parent = nullptr);
  ~CheckListBox3() override;
};

class LegendCheckDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CLegendChkDlg : public vn::CDialog, public LegendCheckWindow {
  Q_OBJECT
 public:
  enum { IDD = 481 };
  enum : int {
    IDC_LIST = 1011,
    IDC_ALL_ON = 1071,
    IDC_ALL_OFF = 1072,
    IDC_MODE_LABEL = 1171,
    IDC_MODE = 1231,
  };
  // Display modes of the class legend.
  enum : int { MODE_ALL = 0, MODE_ON_ONLY = 1, MODE_GREY_OFF = 2 };
  // Offers a key to the map tool first; true when the tool took it.
  using KeyForwarder = std::function<bool(const QKeyEvent&)>;

  CLegendChkDlg(CPuxDoc* doc, PuxData& layer, const RankStyle& rank, QWidget* parent = nullptr);
  ~CLegendChkDlg() override;

  void SetKeyForwarder(KeyForwarder forward) { m_forwardKey = std::move(forward); }

  void SetShown(bool show) override { setVisible(show); }
  bool IsHiddenWindow() const override { return isHidden(); }
  void BringUp() override;
  void SetWindowRect(const RECT& r) override;
  void MoveBy(int dx, int dy) override;

  int EntryCount() const { return static_cast<int>(m_items.size()); }
  bool IsEntryOn(int i) const;
  // Switches an entry as the user would by its box (the filter is applied at once).
  void SetEntryOn(int i, bool on);
  int Mode() const;
  void SetMode(int mode);
  const RankStyle& FullRecord() const { return *m_full; }

  void OnAllOn();
  void OnAllOff();
  void OnCheckChange();
  void OnModeChange();

  // "key=visible,left,top,right,bottom,entries,mode,0,0,0" and ",check" per entry, CR LF; the rectangle in
  // client coordinates of `main` (screen coordinates without it).
  std::string WriteState(const char* key, const QWidget* main) const override;
  // Fields of the line after its key; a line whose entry count is not this classification's (or is
  // negative, above 1000, or has fewer checks than entries) is ignored.
  void RestoreState(const std::vector<std::string>& fields) override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  std::vector<std::uint8_t> Checks() const;
  void FillList();
  // Classifies with the entries switched off left out (recomputing the features' classes when asked),
  // then updates the class legend by the mode.
  void ApplyFilter(bool recompute);
  void UpdateLegendByMode();
  // A new class legend of `shown`, keeping the old window's pin state.
  void ShowLegendOf(RankStyle& shown);
  void Recomputed(bool changed);

  CPuxDoc* m_pDoc;  // not owned
  PuxData& m_layer;
  std::unique_ptr<RankStyle> m_full;
  std::vector<Legend> m_items;
  CheckListBox3* m_list = nullptr;
  QComboBox* m_mode = nullptr;
  KeyForwarder m_forwardKey;
  bool m_filling = false;
};
