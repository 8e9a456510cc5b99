#pragma once
// An undo or redo log: a byte log of entries grouped under names that the Undo and Redo menu items show.
// A layer owns a pair of logs that point at each other; a new step in one empties the other.
#include <cstdint>
#include <string>
#include <vector>

class PuxUndo {
 public:
  PuxUndo() = default;
  virtual ~PuxUndo();
  PuxUndo(const PuxUndo&) = delete;
  PuxUndo& operator=(const PuxUndo&) = delete;

  void SetPartner(PuxUndo* partner) { m_pPartner = partner; }
  PuxUndo* GetPartner() const { return m_pPartner; }

  // Releases the log and forgets every group.
  void Clear();
  // Starts a named group at the current log length; empties the partner when asked (every new edit does).
  void BeginGroup(const char* name, bool clearPartner);
  // Number of groups (enables the Undo and Redo commands).
  int GetGroupCount() const { return static_cast<int>(m_vGroup.size()); }
  // Name of the newest group, or null when there is none.
  const char* GetLastGroupName() const;

 protected:
  std::vector<std::int32_t> m_vGroup;      // log length at the start of each group, oldest first
  std::vector<std::string> m_vGroupName;   // the group names, same order
  std::int32_t m_nCapacity = 0;
  std::int32_t m_nLength = 0;
  std::vector<std::uint8_t> m_log;
  PuxUndo* m_pPartner = nullptr;           // not owned
};
