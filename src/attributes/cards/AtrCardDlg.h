#pragma once
// "属性情報" card (dialog 425): the attributes of the last selected feature of one user layer as item and
// value rows with a sample of the feature's style, stepping through the layer's features with "前へ" and
// "次へ". Modeless, made once per layer and hidden on close; refreshed with the layer's other attribute
// windows.
#include <functional>
#include <string>
#include <vector>

#include <QListWidget>
#include <QStyledItemDelegate>

#include "attributes/cards/CardDlg.h"
#include "platform/draw/Gdi.h"
#include "styling/Legend.h"
#include "userlayer/table/GenRows.h"

class CPuxDoc;
class Gen;
struct AtrCardLine;

// Row label `index` of a card: the road table when `road`, else the standard one, where row 1 reads "注記"
// for layout code 3 and row 12 "距離(m)" for layout code 1. Empty beyond the table.
std::string AtrCardLabel(int index, bool road, int layoutCode);

// The owner-drawn list of the card: each item holds a row (Legend) the card keeps.
class AtrCardListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit AtrCardListBox(QWidget* parent = nullptr);
  void SetRoad(bool road) { m_road = road; }
  bool IsRoad() const { return m_road; }
  void AddRow(const Legend* row);
  const Legend* Row(int index) const;

  static constexpr int kLabelWidth = 80;
  static constexpr unsigned kHeaderColor = 0xE8E8E8;
  static constexpr unsigned kRuleColor = 0xA0A0A0;

 private:
  bool m_road = false;
};

// DrawItem and MeasureItem of the card's rows.
class AtrCardItemDelegate : public QStyledItemDelegate {
 public:
  explicit AtrCardItemDelegate(AtrCardListBox* list) : QStyledItemDelegate(list), m_list(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  AtrCardListBox* m_list;
};

class CAtrCardDlg : public CCardDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 425, IDC_LIST = 1011, IDC_INFO = 1021 };
  static constexpr int kMaxRows = 20;
  // Shows the information window of a feature, in place of the one shown last.
  using InfoShower = std::function<void(int feature)>;

  CAtrCardDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);
  ~CAtrCardDlg() override;

  void ShowRecord() override;
  void SetInfoShower(InfoShower shower) { m_infoShower = std::move(shower); }

  int FeatureRowCount() const { return static_cast<int>(m_features.size()); }
  // The card's rows (header first).
  const std::vector<Legend>& Rows() const { return m_rows; }
  int LayoutCode() const { return m_layoutCode; }
  AtrCardListBox* List() const { return m_pList; }

  // The work-file line after the key, `clientRect` the window in the main window's client coordinates.
  std::string WriteWindowState(const RECT& clientRect) const;
  // A read line: the window at `screen` (where it stands without one), shown or hidden; the boxes are the
  // owner's to share.
  void ApplyWindowLine(const AtrCardLine& line, const RECT* screen);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  int StepRowCount() const override { return static_cast<int>(m_features.size()); }
  bool IsStepRowLocked(int row) const override;
  void SelectStepRow(int row) override;

 private:
  void BuildRows();
  void FillRows(const AtrListRow& feature);
  void OnInfo();
  void LayOut(int w, int h);

  std::vector<AtrListRow> m_features;
  std::vector<Legend> m_rows;
  int m_layoutCode = 0;
  int m_sampleRow = -1;  // -1: none
  bool m_road = false;
  AtrCardListBox* m_pList = nullptr;
  InfoShower m_infoShower;
};
