#pragma once
// The rows the print settings and the print-area dialogs share: the editable scale box and the four margin
// edits.
class QComboBox;
class QGridLayout;
class QObject;
namespace vn {
class CDialog;
}

struct PrintMarginRow {
  int id;
  const char* label;  // UTF-8
};

// "縮尺  1 ：" and an editable scale box in `row`.
QComboBox* AddPrintScaleRow(vn::CDialog& dialog, QGridLayout& grid, int row, int id);
// One "label [edit] mm" row per margin from `row` on, each edit's events to `filter` (the dialogs check a
// margin when it loses the focus or takes Enter). Returns the row after the last.
int AddPrintMarginRows(vn::CDialog& dialog, QGridLayout& grid, int row, const PrintMarginRow (&rows)[4],
                       QObject* filter);
