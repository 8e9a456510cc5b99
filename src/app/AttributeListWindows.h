#pragma once
// The attribute list, the search result list and the table list of each user layer: created on their
// commands, refreshed whenever the layer's attribute windows are, dropped with their layer. The document
// reaches them through LayerListWindows: the commands' ticks and the list windows' work-file lines.
#include <map>
#include <memory>

#include <QObject>

#include "document/windows/LayerListWindows.h"
#include "view/PuxDraw.h"

class AttributeCardWindows;
class CAtrListDlg;
class CCoordListDlg;
class CCsvListDlg;
class CFindListDlg;
class CPuxView;
class PuxData;
namespace vn {
class CommandRouter;
}

class AttributeListWindows : public QObject, public LayerListWindows {
  Q_OBJECT
 public:
  // Registers 33071, 33057, 32863 and 32871 (and the cards' commands), installs the layers' refresh hooks and itself in the view's
  // document; owned by `parent`.
  AttributeListWindows(CPuxView& view, vn::CommandRouter& router, QObject* parent);
  ~AttributeListWindows() override;

  // The list of the edit layer, shown and refreshed; null when the edit layer is no user layer.
  CAtrListDlg* ShowAttributeList();
  CFindListDlg* ShowResultList();
  CAtrListDlg* AttributeList(PuxData* layer) const;
  // The table list (joined CSV or DBF) of the edit layer, shown and refreshed; null when the edit layer has
  // no attached table.
  CCsvListDlg* ShowTableList();
  CCsvListDlg* TableList(PuxData* layer) const;
  CFindListDlg* ResultList(PuxData* layer) const;
  // The layer's attribute and table cards.
  AttributeCardWindows& Cards() const { return *m_cards; }
  // The vertex list of the edit layer (command 32808), shown and refreshed; null without a user layer.
  CCoordListDlg* ShowCoordList();
  CCoordListDlg* CoordList(PuxData* layer) const;

  bool IsShown(const PuxData& layer, Window window) const override;
  bool ReadsLine(int key) const override;
  void ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields, const RECT* screen) override;
  const QWidget* LineWindow(const PuxData& layer, int key) const;
  bool LineWindowRect(const PuxData& layer, int key, RECT& screenRect) const override;
  std::string LineValue(const PuxData& layer, int key, const RECT& rect) const override;
  void FieldsChanged(PuxData& layer, const std::vector<int>* sources) override;
  void JoinedTableReleased(PuxData& layer) override;

 private:
  // The layer's attribute list, made (hidden, cascaded) when there is none; null for no user layer.
  CAtrListDlg* EnsureAttributeList(PuxData& layer);
  CFindListDlg* EnsureResultList(PuxData& layer);
  // The layer's window of the kind; null while it is not made (and for the kinds held elsewhere).
  QWidget* WindowOf(const PuxData& layer, PuxDraw::AttrWindow kind) const;
  // Made on first use and refreshed; with `activate` shown and activated (the result list always).
  bool ShowWindow(PuxData& layer, PuxDraw::AttrWindow kind, bool activate);
  void DestroyWindow(PuxData& layer, PuxDraw::AttrWindow kind);
  void RefreshLayer(PuxData& layer, QObject* except);
  void Drop(PuxData& layer);
  // The layer's table list, made (hidden) when there is none; null without a user layer or an attached table.
  CCsvListDlg* EnsureTableList(PuxData& layer);
  CCoordListDlg* EnsureCoordList(PuxData& layer);
  // A "CsvListWnd" line for the layer's table list.
  void ApplyTableLine(PuxData& layer, const std::vector<std::string>& fields, const RECT* screen);
  // A table list's shared box changed.
  void OnTableBox(PuxData* layer, int id, bool on);
  // A shared box set in one window of the layer: the same state in the others.
  void ShareCheck(PuxData& layer, int id, bool on);
  // A new window of the layer takes the shared boxes from its others.
  void TakeSharedChecks(PuxData& layer, CAtrListDlg& window);

  CPuxView& m_view;
  std::map<PuxData*, std::unique_ptr<CAtrListDlg>> m_lists;
  std::map<PuxData*, std::unique_ptr<CFindListDlg>> m_results;
  std::map<PuxData*, std::unique_ptr<CCsvListDlg>> m_tables;
  std::unique_ptr<AttributeCardWindows> m_cards;
  std::map<PuxData*, std::unique_ptr<CCoordListDlg>> m_coords;
};
