#pragma once
// Command routing in the framework's manner. Every menu item, toolbar button and key sends a command id;
// the command goes to the first of view, document, frame and application that has a handler for it.
// Whether a command is enabled, checked or retitled is decided by an update handler, routed the same way;
// a command without an update handler is enabled exactly when some target handles it. The frame asks for
// the states of a menu's items when the menu opens and for its buttons and status panes after each input,
// when the program is idle.
//
// Later parts of the program register their handlers here; nothing else needs to change. The router needs no
// window system; the pop-up menus that route through it are in platform/windows/CommandRouter.h.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vn {

enum class CmdTarget : int { View = 0, Document = 1, Frame = 2, App = 3 };
inline constexpr int kCmdTargetCount = 4;

// The state of one command's menu item, button or status pane, set by its update handler. Everything an
// update handler does not set keeps its default: enabled, no check mark, the resource's text.
class CommandRouter;

class CCmdUI {
 public:
  explicit CCmdUI(int id) : m_nID(id) {}

  void Enable(bool on = true) { m_enabled = on; }
  // 0 clear, 1 checked, 2 indeterminate (shown as checked).
  void SetCheck(int check = 1) {
    m_check = check;
    m_checkSet = true;
  }
  void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
  // A CP932 text replacing the item's text (status panes show it).
  void SetText(const std::string& text) {
    m_text = text;
    m_textSet = true;
  }

  int m_nID;
  bool IsEnabled() const { return m_enabled; }
  bool HasCheck() const { return m_checkSet; }
  int GetCheck() const { return m_check; }
  bool HasText() const { return m_textSet; }
  const std::string& GetText() const { return m_text; }
  // The router running the update handler (null outside one): a rule may ask it whether the command is
  // handled at all.
  const CommandRouter* m_pRouter = nullptr;

 private:
  bool m_enabled = true;
  bool m_checkSet = false;
  int m_check = 0;
  bool m_textSet = false;
  std::string m_text;
};

class CommandRouter {
 public:
  // A handler gets the command id (useful for ranges).
  using Handler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(CCmdUI& ui)>;

  // A later registration for the same target and id replaces the earlier one. Ranges are inclusive; a
  // single id wins over a range of the same target.
  void OnCommand(CmdTarget target, int id, Handler handler);
  void OnCommandRange(CmdTarget target, int first, int last, Handler handler);
  void OnUpdate(CmdTarget target, int id, UpdateHandler handler);
  void OnUpdateRange(CmdTarget target, int first, int last, UpdateHandler handler);
  // Forgets every handler of a target (its object goes away).
  void RemoveTarget(CmdTarget target);
  void Clear();

  // Some target handles the command.
  bool HasHandler(int id) const;
  // Fills the state from the first target with an update handler; without one, the command is enabled
  // exactly when some target handles it.
  void Update(CCmdUI& ui) const;
  bool IsEnabled(int id) const;
  // A command from a menu, a button or a key: its state is asked first, and a disabled command does
  // nothing. True when a handler ran.
  bool Execute(int id);
  // A command sent by the program itself: routed without asking the state.
  bool Send(int id);

  // Called after every command that ran (the frame refreshes its buttons then).
  void SetAfterCommand(std::function<void()> callback) { m_afterCommand = std::move(callback); }

 private:
  struct Range {
    int first;
    int last;
    Handler command;
    UpdateHandler update;
  };
  struct HandlerSet {
    Handler command[kCmdTargetCount];
    UpdateHandler update[kCmdTargetCount];
  };

  const Handler* FindCommand(int id, int target) const;
  const UpdateHandler* FindUpdate(int id, int target) const;

  std::unordered_map<int, HandlerSet> m_single;
  std::vector<Range> m_ranges[kCmdTargetCount];
  std::function<void()> m_afterCommand;
};

// The program's one router.
CommandRouter& Commands();

}  // namespace vn
