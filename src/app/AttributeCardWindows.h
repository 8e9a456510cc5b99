#pragma once
// The attribute card and the table card of each user layer: made once on their commands or from a work
// file, refreshed with the layer's other attribute windows, dropped with their layer. AttributeListWindows
// owns this and answers the document for them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class CAtrCardDlg;
class CCsvCardDlg;
class CPuxView;
class PuxData;
class QObject;
class QWidget;
namespace vn {
class CommandRouter;
}

class AttributeCardWindows {
 public:
  // A shared box (1021, 1022) set in a card: the same state in the layer's other windows.
  using Share = std::function<void(PuxData& layer, int id, bool on)>;
  // Whether a window of the layer other than the cards has the box ticked.
  using CheckedElsewhere = std::function<bool(PuxData& layer, int id)>;

  // Registers 33072, 32864 and 32872.
  AttributeCardWindows(CPuxView& view, vn::CommandRouter& router, Share share, CheckedElsewhere checked);
  ~AttributeCardWindows();

  // The card of the edit layer, shown, refreshed and activated; null when the edit layer has none.
  CAtrCardDlg* ShowAttributeCard();
  CCsvCardDlg* ShowTableCard();
  CAtrCardDlg* AttributeCard(const PuxData* layer) const;
  CCsvCardDlg* TableCard(const PuxData* layer) const;

  // Visible cards of the layer but `except` show their record anew.
  void Refresh(PuxData& layer, const QObject* except);
  void Drop(PuxData& layer);
  void DropTableCard(PuxData& layer);
  void FieldsChanged(PuxData& layer);
  // The box set in the layer's cards (1022 in both, 1021 in the attribute card).
  void ShareCheck(PuxData& layer, int id, bool on);
  bool IsChecked(PuxData& layer, int id) const;

  bool ReadsLine(int key) const;
  void ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields, const RECT* screen);
  const QWidget* LineWindow(const PuxData& layer, int key) const;
  std::string LineValue(const PuxData& layer, int key, const RECT& rect) const;

  // The layer's card, made on first use; null for a layer without one.
  CAtrCardDlg* EnsureAttributeCard(PuxData& layer);
  CCsvCardDlg* EnsureTableCard(PuxData& layer);

 private:
  // Where a new card opens: 50 pixels below the main window's client origin.
  void PlaceNew(QWidget& card) const;

  CPuxView& m_view;
  Share m_share;
  CheckedElsewhere m_checked;
  std::map<const PuxData*, std::unique_ptr<CAtrCardDlg>> m_atrCards;
  std::map<const PuxData*, std::unique_ptr<CCsvCardDlg>> m_csvCards;
};
