#pragma once
// The list windows of a user layer (its attribute list, its result list, the list of its joined table, its
// attribute card and table card) live
// above the document. The application installs how the document reaches them
// (CPuxDoc::SetLayerListWindows): to tick their commands, and to read and write their work-file lines.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class PuxData;

class LayerListWindows {
 public:
  enum Window : int { ATTRIBUTE_LIST, RESULT_LIST, ATTRIBUTE_CARD, TABLE_CARD };

  virtual ~LayerListWindows() = default;
  // The layer's window exists and is shown.
  virtual bool IsShown(const PuxData& layer, Window window) const = 0;

  // Whether lines of the work-file key (WK_ATR_LIST_WND, ...) are read into a window; the others are kept.
  virtual bool ReadsLine(int key) const = 0;
  // A line of the key for the layer: its window is made (hidden, refreshed) and takes the line's fields.
  // `screen` is the rectangle of fields 1-4 in screen coordinates, fitted into the screen; null when that
  // rectangle is empty.
  virtual void ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields, const RECT* screen) = 0;
  // The screen rectangle of the layer's window that writes a line of the key; false when it has none.
  virtual bool LineWindowRect(const PuxData& layer, int key, RECT& screenRect) const = 0;
  // The line's value (after "key=") for that window, `rect` its rectangle in the main window's client
  // coordinates.
  virtual std::string LineValue(const PuxData& layer, int key, const RECT& rect) const = 0;
  // The layer's DBF changed its fields: its table list takes the new columns, keeping the width of each
  // field's former column (`sources`: the former field of each new one, -1 for none) or, without a list,
  // by position.
  virtual void FieldsChanged(PuxData& layer, const std::vector<int>* sources) {}
  // The layer's joined CSV was released or replaced: the windows showing its rows close.
  virtual void JoinedTableReleased(PuxData& layer) {}
};
