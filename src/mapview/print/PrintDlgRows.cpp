/*
 * Builds the grid rows for a map scale and four margins, registering each input under the caller's
 * id so that the dialog can read and write it by that id.
 */
#include "mapview/print/PrintDlgRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"

QComboBox* AddPrintScaleRow(vn::CDialog& dialog, QGridLayout& grid, int row, int id) {
  grid.addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis("縮尺  1 ：")), &dialog), row, 0);
  auto* scale = new QComboBox(&dialog);
  scale->setEditable(true);
  // Keeps a scale typed and confirmed with Enter from being added to the list.
  scale->setInsertPolicy(QComboBox::NoInsert);
  dialog.RegisterControl(id, scale);
  grid.addWidget(scale, row, 1);
  return scale;
}

int AddPrintMarginRows(vn::CDialog& dialog, QGridLayout& grid, int row, const PrintMarginRow (&rows)[4],
                       QObject* filter) {
  for (const PrintMarginRow& m : rows) {
    grid.addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis(m.label)), &dialog), row, 0);
    auto* edit = new QLineEdit(&dialog);
    dialog.RegisterControl(m.id, edit);
    edit->installEventFilter(filter);
    grid.addWidget(edit, row, 1);
    // The row number advances here, after the row's last widget, so label, edit and unit share it.
    grid.addWidget(new QLabel(QStringLiteral("mm"), &dialog), row++, 2);
  }
  return row;
}
