#pragma once
// The attribute dialogs the application installs in the document. Only the windows that exist are
// offered; every other command stays disabled. A search window is made by the factory of its entry in
// the table of AppAttributeDialogs.cpp: a new search adds one line there.
#include <functional>
#include <memory>

#include "document/commands/AttributeDialogs.h"

class CPuxDoc;
class PuxData;
class QKeyEvent;
class QWidget;

class AppAttributeDialogs : public AttributeDialogs {
 public:
  // Gives a key of a floating window to the map view's tool first (Space pans, Shift zooms); true when
  // the tool took it.
  using KeyForwarder = std::function<bool(const QKeyEvent&)>;

  // What a search window is made from: the document it searches, the window it floats over, and the
  // key forwarder of the map view.
  struct SearchContext {
    CPuxDoc& doc;
    QWidget* parent;
    const KeyForwarder& forwardKey;
  };
  using SearchFactory = std::unique_ptr<ToolWindow> (*)(const SearchContext& context);

  AppAttributeDialogs(CPuxDoc& doc, QWidget* parent, KeyForwarder forwardKey);
  ~AppAttributeDialogs() override;

  bool Offers(Dialog dialog) const override;
  std::unique_ptr<ToolWindow> CreateSearchWindow(Dialog search) override;
  std::unique_ptr<GenTableSearch> CreateTableSearchWindow(PuxData& layer, Dialog search) override;
  bool RunBulkChange(PuxData& layer, BulkForm form) override;
  bool RunJoinedBulkChange(PuxData& layer) override;
  bool RunJoinedToAttributes(PuxData& layer) override;
  bool RunDbfFieldCalc(PuxData& layer, bool stringMode) override;
  bool RunDbfFieldDefinition(PuxData& layer, std::vector<int>& sources) override;
  bool RunDbfJoinCsv(PuxData& layer) override;
  bool RunDbfReleaseCsv(const std::vector<std::string>& paths, std::vector<int>& chosen) override;
  bool RunAttributesToDbf(PuxData& layer) override;
  void OpenChartDialog(PuxData& layer) override;
  void OpenRankDialog(PuxData& layer, bool unique) override;
  int RunRankToAttributes(PuxData& layer) override;
  void RunPhotoList(PuxData& layer, int mode) override;
  void RunPhotoEdit(PuxData& layer) override;

  // The factory of a search window, or null when the program has none.
  static SearchFactory SearchFactoryFor(Dialog search);
  // The item of a class-break classification, installed while the dialogs are: a user layer's attribute
  // column picker, or the plain list when the layer has a joined table. False for Cancel.
  static bool ChooseRankItem(PuxData& layer, int& source, int& item, QWidget* parent);

 private:
  CPuxDoc& m_doc;
  QWidget* m_parent;  // not owned
  KeyForwarder m_forwardKey;
  int m_rankToAttributes = 15;  // the last choice, offered again
  bool m_chooserInstalled = false;
};
