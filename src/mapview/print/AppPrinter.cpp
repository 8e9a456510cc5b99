/*
 * Keeps the application's single QPrinter and translates between Windows paper codes and Qt page
 * sizes. The printer is created at first use; settings made before that wait in m_pending and are
 * applied on creation. The dialog and preview functions run an installed hook in place of the Qt
 * dialog, so printing can proceed without a window. MeasurePrinter turns the page layout into
 * device pixel figures for the drawing code.
 */
#include "mapview/print/AppPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

struct PaperRow {
  int code;
  QPageSize::PageSizeId id;
};

// Windows paper codes of the sizes a map is printed on.
constexpr PaperRow kPapers[] = {
    {1, QPageSize::Letter},  {3, QPageSize::Tabloid}, {4, QPageSize::Ledger}, {5, QPageSize::Legal},
    {7, QPageSize::Executive}, {8, QPageSize::A3},    {9, QPageSize::A4},     {11, QPageSize::A5},
    {12, QPageSize::JisB4},  {13, QPageSize::JisB5},  {66, QPageSize::A2},    {70, QPageSize::A6},
};

PrintDialogHook& InstalledPrintDialogHook() {
  static PrintDialogHook hook;
  return hook;
}

PrintPreviewHook& InstalledPrintPreviewHook() {
  static PrintPreviewHook hook;
  return hook;
}

}  // namespace

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
  // The hook is copied before the call, so it may install another hook while it runs.
  if (const PrintDialogHook hook = InstalledPrintDialogHook()) return hook(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

void RunPrintPreview(QPrinter& printer, QWidget* parent, const std::function<void(QPrinter*)>& paint) {
  if (const PrintPreviewHook hook = InstalledPrintPreviewHook()) {
    hook(printer, paint);
    return;
  }
  QPrintPreviewDialog preview(&printer, parent);
  // paint is captured by reference, which holds because exec blocks until the dialog closes. Qt
  // can request painting again when the page setup changes, so paint must be repeatable.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* p) { paint(p); });
  preview.exec();
}

// Returns the hook that was installed before; pass it back to restore it. An empty hook brings the
// Qt dialog back.
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook) {
  PrintDialogHook old = std::move(InstalledPrintDialogHook());
  InstalledPrintDialogHook() = std::move(hook);
  return old;
}

PrintPreviewHook SetPrintPreviewHook(PrintPreviewHook hook) {
  PrintPreviewHook old = std::move(InstalledPrintPreviewHook());
  InstalledPrintPreviewHook() = std::move(hook);
  return old;
}

int PageSizeIdOfPaperCode(int code) {
  for (const PaperRow& row : kPapers) {
    if (row.code == code) return row.id;
  }
  // -1 marks an unknown code, as 0 is a valid Qt page size id.
  return -1;
}

int PaperCodeOfPageSizeId(int id) {
  for (const PaperRow& row : kPapers) {
    if (row.id == id) return row.code;
  }
  return 0;
}

// Everything is in pixels at the printer's resolution. If the full page is 4960 wide from 0 and
// the printable part 4760 wide from 100, then physicalWidth is 4960, offsetX 100 and horzRes 4760.
// On failure out is untouched.
bool MeasurePrinter(const QPrinter& printer, PrinterMetrics& out) {
  const int dpi = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  if (dpi <= 0 || !layout.isValid()) return false;
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  if (full.isEmpty() || paint.isEmpty()) return false;
  out.dpi = dpi;
  out.physicalWidth = full.width();
  out.physicalHeight = full.height();
  out.offsetX = paint.x() - full.x();
  out.offsetY = paint.y() - full.y();
  out.horzRes = paint.width();
  out.vertRes = paint.height();
  return true;
}

AppPrinter& AppPrinter::Get() {
  static AppPrinter printer;
  return printer;
}

// Defaulted here, where QPrinter is a complete type, as unique_ptr needs that to delete it.
AppPrinter::~AppPrinter() = default;

QPrinter& AppPrinter::Printer() {
  if (!m_printer) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without any installed printer the output goes to PDF.
    if (QPrinterInfo::availablePrinters().isEmpty()) m_printer->setOutputFormat(QPrinter::PdfFormat);
    // Apply uses m_printer, so it can run only after the creation above.
    Apply(m_pending.paperSize, m_pending.orientation);
    m_pending = PaperCodes{};
  }
  return *m_printer;
}

// Creates the printer if there is none yet. A page size outside kPapers gives code 0, which
// SetPaperSettings ignores, so handing the result back leaves that size as it is.
PaperCodes AppPrinter::GetPaperSettings() {
  const QPageLayout layout = Printer().pageLayout();
  PaperCodes codes;
  codes.paperSize = PaperCodeOfPageSizeId(layout.pageSize().id());
  codes.orientation = layout.orientation() == QPageLayout::Landscape ? kOrientLandscape : kOrientPortrait;
  return codes;
}

// Paper size and orientation are judged separately: an unknown paper code still lets a valid
// orientation through. Reading the table needs no printer, so this call does not create one.
void AppPrinter::SetPaperSettings(int paperSize, int orientation) {
  if (!m_printer) {
    if (PageSizeIdOfPaperCode(paperSize) >= 0) m_pending.paperSize = paperSize;
    if (orientation == kOrientPortrait || orientation == kOrientLandscape) m_pending.orientation = orientation;
    return;
  }
  Apply(paperSize, orientation);
}

// Requires m_printer. Values it does not know leave the printer's current setting alone.
void AppPrinter::Apply(int paperSize, int orientation) {
  QPrinter& printer = *m_printer;
  if (const int id = PageSizeIdOfPaperCode(paperSize); id >= 0) {
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
  }
  if (orientation == kOrientPortrait || orientation == kOrientLandscape) {
    printer.setPageOrientation(orientation == kOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
}
