/*
 * Stores command and update handlers per target and finds the one to run for an id. Lookups walk
 * the targets in the numeric order of CmdTarget, and within a target try the single id before the
 * ranges. Execute asks the update handler first and then goes through Send, which runs the first
 * command handler found and afterwards the after-command callback. Commands and updates are
 * searched separately, so the two handlers for one id may belong to different targets.
 */
#include "platform/CommandRouter.h"

namespace vn {

// ---- Router ----------------------------------------------------------------------------------------------------

void CommandRouter::OnCommand(CmdTarget target, int id, Handler handler) {
  m_single[id].command[static_cast<int>(target)] = std::move(handler);
}

void CommandRouter::OnCommandRange(CmdTarget target, int first, int last, Handler handler) {
  // One Range type serves both kinds of handler; the half left null is what FindCommand or
  // FindUpdate skips.
  m_ranges[static_cast<int>(target)].push_back({first, last, std::move(handler), nullptr});
}

void CommandRouter::OnUpdate(CmdTarget target, int id, UpdateHandler handler) {
  m_single[id].update[static_cast<int>(target)] = std::move(handler);
}

void CommandRouter::OnUpdateRange(CmdTarget target, int first, int last, UpdateHandler handler) {
  m_ranges[static_cast<int>(target)].push_back({first, last, nullptr, std::move(handler)});
}

void CommandRouter::RemoveTarget(CmdTarget target) {
  const int t = static_cast<int>(target);
  for (auto& [id, entry] : m_single) {
    // The map entry stays, with empty functions that the lookups treat as absent, since other
    // targets may still use it.
    entry.command[t] = nullptr;
    entry.update[t] = nullptr;
  }
  m_ranges[t].clear();
}

void CommandRouter::Clear() {
  m_single.clear();
  for (auto& r : m_ranges) r.clear();
}

const CommandRouter::Handler* CommandRouter::FindCommand(int id, int target) const {
  auto it = m_single.find(id);
  // An entry has slots for all targets, so finding the id does not yet mean that this target has a
  // handler.
  if (it != m_single.end() && it->second.command[target]) return &it->second.command[target];
  // The latest range registration wins, as a later single registration does.
  const auto& ranges = m_ranges[target];
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    if (r->command && id >= r->first && id <= r->last) return &r->command;
  }
  return nullptr;
}

const CommandRouter::UpdateHandler* CommandRouter::FindUpdate(int id, int target) const {
  auto it = m_single.find(id);
  if (it != m_single.end() && it->second.update[target]) return &it->second.update[target];
  const auto& ranges = m_ranges[target];
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    if (r->update && id >= r->first && id <= r->last) return &r->update;
  }
  return nullptr;
}

bool CommandRouter::HasHandler(int id) const {
  for (int t = 0; t < kCmdTargetCount; ++t) {
    if (FindCommand(id, t)) return true;
  }
  return false;
}

void CommandRouter::Update(CCmdUI& ui) const {
  for (int t = 0; t < kCmdTargetCount; ++t) {
    if (const UpdateHandler* h = FindUpdate(ui.m_nID, t)) {
      // Copied: an update handler may register handlers and so move the one it runs in.
      UpdateHandler run = *h;
      ui.m_pRouter = this;
      run(ui);
      return;
    }
  }
  ui.Enable(HasHandler(ui.m_nID));
}

bool CommandRouter::IsEnabled(int id) const {
  // The state starts as enabled. An update handler that never calls Enable leaves it so even when
  // no target handles the command; Execute then still returns false, because Send finds nothing.
  CCmdUI ui(id);
  Update(ui);
  return ui.IsEnabled();
}

bool CommandRouter::Execute(int id) {
  if (!IsEnabled(id)) return false;
  return Send(id);
}

bool CommandRouter::Send(int id) {
  for (int t = 0; t < kCmdTargetCount; ++t) {
    if (const Handler* h = FindCommand(id, t)) {
      // Copied because the handler may remove or replace its own registration while it runs.
      Handler run = *h;
      run(id);
      if (m_afterCommand) m_afterCommand();
      return true;
    }
  }
  return false;
}

CommandRouter& Commands() {
  static CommandRouter router;
  return router;
}

}  // namespace vn
