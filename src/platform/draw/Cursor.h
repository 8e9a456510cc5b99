#pragma once
// Mouse cursors: the system shapes by their IDC ids, or our own pictures with a hot spot. A window shows
// one through MakeQCursor.
#include "platform/draw/GdiObjects.h"

class QCursor;

enum : int {
  IDC_ARROW = 32512,
  IDC_IBEAM = 32513,
  IDC_WAIT = 32514,
  IDC_CROSS = 32515,
  IDC_SIZENWSE = 32642,
  IDC_SIZENESW = 32643,
  IDC_SIZEWE = 32644,
  IDC_SIZENS = 32645,
  IDC_SIZEALL = 32646,
  IDC_HAND = 32649,
};

class CCursor {
 public:
  CCursor() = default;
  // A system cursor; `id` is one of the IDC ids.
  static CCursor System(int id);
  // A picture cursor (a 32-bit bitmap with alpha); `id` names it to its users.
  static CCursor FromBitmap(int id, const CBitmap& picture, int hotX, int hotY);

  int Id() const { return m_id; }
  bool IsSystem() const { return m_system; }
  bool IsValid() const { return m_id != 0; }
  int HotX() const { return m_hotX; }
  int HotY() const { return m_hotY; }
  const CBitmap& Picture() const { return m_picture; }

  QCursor MakeQCursor() const;

 private:
  int m_id = 0;
  bool m_system = false;
  int m_hotX = 0;
  int m_hotY = 0;
  CBitmap m_picture;
};
