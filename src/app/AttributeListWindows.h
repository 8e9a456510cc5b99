#pragma once
// The attribute list, the search result list and the table list of each user layer: created on their
// commands, refreshed whenever the layer's attribute windows are, dropped with their layer.
#include <map>
#include <memory>

#include <QObject>

class CAtrListDlg;
class CCsvListDlg;
class CFindListDlg;
class CPuxView;
class PuxData;
namespace vn {
class CommandRouter;
}

class AttributeListWindows : public QObject {
  Q_OBJECT
 public:
  // Registers 33071, 33057, 32863 and 32871 and installs the layers' refresh hooks; owned by `parent`.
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

 private:
  void RefreshLayer(PuxData& layer, QObject* except);
  void Drop(PuxData& layer);
  // A table list's shared box changed.
  void OnTableBox(PuxData* layer, int id, bool on);

  CPuxView& m_view;
  std::map<PuxData*, std::unique_ptr<CAtrListDlg>> m_lists;
  std::map<PuxData*, std::unique_ptr<CFindListDlg>> m_results;
  std::map<PuxData*, std::unique_ptr<CCsvListDlg>> m_tables;
};
