#pragma once
// The application's one printer for the run. Its resolution, printable rectangle and paper stand for the
// device capabilities of the Windows design; paper size and orientation keep their Windows codes
// (DMPAPER_*, DMORIENT_*), mapped to Qt's page sizes by a table. Without a printer it writes PDF, so there
// is always a page to measure.
#include <functional>
#include <memory>

#include "view/print/PrintSettings.h"

class QPrinter;
class QWidget;

// DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE.
enum : int { kOrientPortrait = 1, kOrientLandscape = 2 };

// The Qt page size id of a Windows paper code; -1 for a code the table does not hold.
int PageSizeIdOfPaperCode(int paperCode);
// The Windows paper code of a Qt page size id; 0 for one the table does not hold.
int PaperCodeOfPageSizeId(int pageSizeId);
// What the printer reports at its resolution; false for a printer without a page.
bool MeasurePrinter(const QPrinter& printer, PrinterMetrics& out);

// Qt's print dialog on `printer`: true to print. The print preview of `printer`, whose pages `paint` draws.
bool RunPrintDialog(QPrinter& printer, QWidget* parent);
void RunPrintPreview(QPrinter& printer, QWidget* parent, const std::function<void(QPrinter*)>& paint);
// Test hooks answering those two instead of the screen; an empty function restores the real dialogs.
// Each setter returns the previous hook.
using PrintDialogHook = std::function<bool(QPrinter&)>;
using PrintPreviewHook = std::function<void(QPrinter&, const std::function<void(QPrinter*)>&)>;
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);
PrintPreviewHook SetPrintPreviewHook(PrintPreviewHook hook);

class AppPrinter {
 public:
  static AppPrinter& Get();
  ~AppPrinter();

  // Made on first use.
  QPrinter& Printer();
  // The paper code and orientation the printer has now.
  PaperCodes GetPaperSettings();
  // A field of 0 (or a code the table does not hold) keeps the printer's value; before the printer is made
  // the codes wait for it.
  void SetPaperSettings(int paperSize, int orientation);
  // Whether anything asked for the printer or its paper yet.
  bool IsUsed() const { return m_printer || m_pending.paperSize || m_pending.orientation; }
  bool Measure(PrinterMetrics& out) { return MeasurePrinter(Printer(), out); }

 private:
  AppPrinter() = default;
  void Apply(int paperSize, int orientation);

  std::unique_ptr<QPrinter> m_printer;
  PaperCodes m_pending;
};
