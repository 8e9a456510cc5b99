#pragma once
// Layer trees for the tree tests: built from a short text, read back as one line, driven by mouse and key
// events sent to the tree, with a parent that records (and may refuse) notifications and an owner that
// records its calls.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/trees/TriCheckStateTreeCtrl.h"

namespace treetest {

// The owner's calls, in order: "check <name>", "activate", "menu".
struct RecordingOwner : LayerTreeOwner {
  std::map<vn::HTREEITEM, std::string>* names = nullptr;
  std::vector<std::string> calls;
  void OnTreeCheckChanged(CTriCheckStateTreeCtrl*, vn::HTREEITEM item) override {
    calls.push_back("check " + (names && names->count(item) ? names->at(item) : std::string("?")));
  }
  void OnTreeItemActivate(CTriCheckStateTreeCtrl*, unsigned) override { calls.push_back("activate"); }
  void ShowTreeContextMenu(CTriCheckStateTreeCtrl*) override { calls.push_back("menu"); }
};

// A tree in a shown window. The text has one item per line, "name:state" with the check state 0-3,
// indented two spaces per level; a trailing "-" leaves the item collapsed (others start expanded).
// Item data are the items' own names' addresses in `data`.
template <class Tree>
struct TreeHost {
  explicit TreeHost(const std::string& text, int width = 320, int height = 400) {
    window.resize(width + 20, height + 20);
    tree = new Tree(&window);
    tree->setGeometry(0, 0, width, height);
    tree->SetControlId(1016);
    tree->SetItemHeight(18);
    tree->Init();
    owner.names = &names;
    tree->SetOwner(&owner);
    tree->SetNotifyHandler([this](vn::TreeNotify& n) { return OnNotify(n); });
    Build(text);
    window.show();
    QApplication::processEvents();
  }
  ~TreeHost() {
    tree->SetNotifyHandler(nullptr);
    tree->SetOwner(nullptr);
  }

  void Build(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<vn::HTREEITEM> parents;
    std::vector<std::pair<vn::HTREEITEM, bool>> expand;
    while (std::getline(in, line)) {
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos) continue;
      const std::size_t level = indent / 2;
      std::string body = line.substr(indent);
      const bool collapsed = !body.empty() && body.back() == '-';
      if (collapsed) body.pop_back();
      const std::size_t colon = body.find(':');
      const std::string name = body.substr(0, colon);
      const int state = colon == std::string::npos ? 1 : std::stoi(body.substr(colon + 1));
      parents.resize(level);
      vn::HTREEITEM item = tree->InsertItem(name, level ? parents.back() : nullptr);
      tree->SetItemState(item, vn::INDEXTOSTATEIMAGEMASK(state), vn::TVIS_STATEIMAGEMASK);
      data.push_back(name);
      tree->SetItemData(item, &data.back());
      items[name] = item;
      names[item] = name;
      parents.push_back(item);
      expand.emplace_back(item, !collapsed);
    }
    for (auto& [item, open] : expand) tree->Expand(item, open);
    QApplication::processEvents();
  }

  int OnNotify(vn::TreeNotify& n) {
    if (!n.caretMove) {
      std::string what = n.code == vn::TVN_SELCHANGING  ? "changing "
                         : n.code == vn::TVN_SELCHANGED ? "changed "
                         : n.code == vn::NM_CLICK       ? "click "
                         : n.code == vn::NM_RCLICK      ? "rclick "
                                                        : "other ";
      notes.push_back(what + Name(n.itemNew ? n.itemNew : n.itemOld));
      if (afterNote) afterNote(notes.back());
      if (n.code == vn::TVN_SELCHANGING && refused.count(Name(n.itemNew ? n.itemNew : n.itemOld))) return 1;
    }
    return 0;
  }

  std::string Name(vn::HTREEITEM item) const {
    auto it = names.find(item);
    return it == names.end() ? std::string("?") : it->second;
  }
  vn::HTREEITEM operator[](const std::string& name) const { return items.at(name); }

  // "name=state ..." for every item in tree order.
  std::string Checks() const {
    std::string out;
    Walk(tree->GetRootItem(), [&](vn::HTREEITEM item) {
      if (!out.empty()) out += ' ';
      out += Name(item) + "=" + std::to_string(tree->GetCheckState(item));
    });
    return out;
  }

  template <class F>
  void Walk(vn::HTREEITEM first, F f) const {
    for (vn::HTREEITEM item = first; item; item = tree->GetNextSiblingItem(item)) {
      f(item);
      Walk(tree->GetChildItem(item), f);
    }
  }

  // Points on an item: its label's middle, its check box, its indent, right of its label.
  QPoint Label(const std::string& name) const {
    RECT r{};
    tree->GetItemRect(items.at(name), &r, true);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QPoint Box(const std::string& name) const {
    RECT r{};
    tree->GetItemRect(items.at(name), &r, true);
    return QPoint(r.left - 9, (r.top + r.bottom) / 2);
  }
  QPoint Indent(const std::string& name) const {
    RECT r{};
    tree->GetItemRect(items.at(name), &r, true);
    return QPoint(1, (r.top + r.bottom) / 2);
  }
  QPoint RightOf(const std::string& name) const {
    RECT r{};
    tree->GetItemRect(items.at(name), &r, true);
    return QPoint(r.right + 20, (r.top + r.bottom) / 2);
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, p, tree->viewport()->mapToGlobal(p), button, buttons, modifiers);
    QApplication::sendEvent(tree->viewport(), &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, p, b, b, m);
  }
  void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
  }
  void Move(QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(QEvent::MouseMove, p, Qt::NoButton, held, m);
  }
  void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
    Press(p, m, b);
    Release(p, m, b);
  }
  // As Qt delivers it: the second press comes before the double-click.
  void DoubleClick(QPoint p) {
    Click(p);
    Press(p);
    Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(p);
  }
  void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QApplication::sendEvent(tree, &e);
  }

  QWidget window;
  Tree* tree = nullptr;
  RecordingOwner owner;
  std::deque<std::string> data;
  std::map<std::string, vn::HTREEITEM> items;
  std::map<vn::HTREEITEM, std::string> names;
  std::set<std::string> refused;
  std::vector<std::string> notes;
  // Runs after each recorded notification: a parent that changes the tree while it hears of a change.
  std::function<void(const std::string&)> afterNote;
};

}  // namespace treetest
