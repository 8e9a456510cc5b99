#pragma once
// The questions that map the columns of an imported Shapefile's DBF (joined to the new user layer as its
// table) onto the attribute texts and styles, with the default styles for features whose style is not
// mapped. Only the values the user layer reads after OK are declared here: these are window-free handles,
// and the dialogs with their controls belong with the import commands, which install them.
#include <array>
#include <functional>
#include <memory>

#include "platform/draw/Gdi.h"

class Gen;

// Column map: entries 0-8 the texts, 9 the colour, 10 the style, 11 the border colour, 12 the border line
// code; each a 0-based value column of the joined table, -1 for none.
using DbfColumnMap = std::array<int, 13>;

// Points and lines (dialog 345): 11 targets, the nine texts, "表示色" and "記号" or "線種".
class CImportDbfDlg {
 public:
  enum : int { IDD = 345 };
  CImportDbfDlg(Gen* layer, bool pointLayer);
  virtual ~CImportDbfDlg() = default;
  // Shows the dialog modally; true when it was closed with OK.
  virtual bool Run() = 0;

  // The dialog the user layer runs: the installed one; null when none is installed.
  using Factory = std::function<std::unique_ptr<CImportDbfDlg>(Gen* layer, bool pointLayer)>;
  static void SetFactory(Factory factory);
  static std::unique_ptr<CImportDbfDlg> Create(Gen* layer, bool pointLayer);

  Gen* m_pLayer;
  DbfColumnMap m_map;
  COLORREF m_color;  // 255 for points, 0 for lines
  int m_style = 1;   // mark code (points) or line-style code (lines)
};

// Polygons (dialog 346): 13 targets, the nine texts, "表示色", "塗り", "境界線色", "境界線".
class CImportDbfPolDlg {
 public:
  enum : int { IDD = 346 };
  explicit CImportDbfPolDlg(Gen* layer);
  virtual ~CImportDbfPolDlg() = default;
  virtual bool Run() = 0;

  using Factory = std::function<std::unique_ptr<CImportDbfPolDlg>(Gen* layer)>;
  static void SetFactory(Factory factory);
  static std::unique_ptr<CImportDbfPolDlg> Create(Gen* layer);

  Gen* m_pLayer;
  DbfColumnMap m_map;
  COLORREF m_fillColor = 0xC0C0C0;
  int m_fillPattern = 6;
  COLORREF m_borderColor = 0xA0A0A0;
  int m_borderLine = 1;
};
