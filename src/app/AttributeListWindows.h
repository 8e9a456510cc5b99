#pragma once
// The attribute list and the search result list of each user layer: created on their commands, refreshed
// whenever the layer's attribute windows are, dropped with their layer.
#include <map>
#include <memory>

#include <QObject>

class CAtrListDlg;
class CFindListDlg;
class CPuxView;
class PuxData;
namespace vn {
class CommandRouter;
}

class AttributeListWindows : public QObject {
  Q_OBJECT
 public:
  // Registers 33071 and 33057 and installs the layers' refresh hooks; owned by `parent`.
  AttributeListWindows(CPuxView& view, vn::CommandRouter& router, QObject* parent);
  ~AttributeListWindows() override;

  // The list of the edit layer, shown and refreshed; null when the edit layer is no user layer.
  CAtrListDlg* ShowAttributeList();
  CFindListDlg* ShowResultList();
  CAtrListDlg* AttributeList(PuxData* layer) const;

 private:
  void RefreshLayer(PuxData& layer, QObject* except);
  void Drop(PuxData& layer);

  CPuxView& m_view;
  std::map<PuxData*, std::unique_ptr<CAtrListDlg>> m_lists;
  std::map<PuxData*, std::unique_ptr<CFindListDlg>> m_results;
};
