/*
 * Lists the photos linked to a layer's points and starts the saving or editing of their Exif data.
 * FillList collects the entries and adds one row for each, so a row number is also an index into
 * m_entries; a change of selection then updates the buttons and the preview. CExifListDlg hands
 * entries to PhotoPositionWriter and closes once the whole list is written, while CExifListDlg2
 * opens CExifEditDlg on a single photo and saves the result under a chosen name. CreateControls
 * has to set m_list and m_preview before FillList runs, because the shared methods use both
 * directly.
 */
#include "attributes/photos/ExifListDlg.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "attributes/photos/ExifEditDlg.h"
#include "attributes/photos/PhotoPositionWriter.h"
#include "document/PuxDoc.h"
#include "picture/Dib.h"
#include "picture/ExifInfo.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"

// The longitude goes to x and the latitude to y, the order ReadExifLonLat takes them in.
Gen::PhotoPositionReader ExifPositionReader() {
  return [](const std::string& path, MapPoint& lonLat) { return ReadExifLonLat(path.c_str(), lonLat.x, lonLat.y); };
}

// ---- The list both dialogs share -----------------------------------------------------------------------------

CExifListDlgBase::CExifListDlgBase(int templateId, CPuxDoc& doc, Gen& layer, int mode, QWidget* parent)
    : vn::CDialog(templateId, parent), m_doc(doc), m_layer(layer), m_mode(mode) {}

CExifListDlgBase::~CExifListDlgBase() = default;

// Walks the rows by index, so the result is ascending whatever order the user clicked in.
std::vector<int> CExifListDlgBase::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->isSelected()) rows.push_back(i);
  }
  return rows;
}

// Replaces the selection: rows not named are deselected, and numbers outside the list have no
// effect.
void CExifListDlgBase::SelectRows(const std::vector<int>& rows) {
  for (int i = 0; i < m_list->count(); ++i) {
    m_list->item(i)->setSelected(std::find(rows.begin(), rows.end(), i) != rows.end());
  }
}

// Signals stay blocked during the refill, since clearing the list could otherwise call
// OnSelectionChanged while rows and m_entries don't match. The handler is then called once by
// hand, which brings buttons and preview in line with the new list.
void CExifListDlgBase::FillList() {
  m_list->blockSignals(true);
  m_list->clear();
  m_layer.CollectPhotoPoints(m_entries, m_mode, ExifPositionReader());
  for (const Gen::PhotoPointEntry& e : m_entries) {
    // An entry without attributes still gets a row, with empty text; skipping it would shift each
    // later row against m_entries.
    m_list->addItem(vn::ToQString(e.attributes ? e.attributes->texts[5] : std::string()));
  }
  m_list->blockSignals(false);
  OnSelectionChanged();
}

// Shows a picture only when exactly one row is selected; with none or several the label stays
// cleared.
void CExifListDlgBase::LoadPreview() {
  const std::vector<int> rows = SelectedRows();
  m_preview->clear();
  if (rows.size() != 1) return;
  const Gen::PhotoPointEntry& e = m_entries[static_cast<std::size_t>(rows[0])];
  const std::string path = e.attributes ? e.attributes->texts[5] : std::string();
  QImage image;
  CDib thumbnail;
  CBitmap bitmap;
  // The thumbnail inside the Exif data is tried first, which spares decoding the full picture. The
  // file itself is loaded only when there is no usable thumbnail.
  if (LoadExifThumbnail(thumbnail, path.c_str()) == FR_SUCCESS && thumbnail.CreateBitmap(bitmap)) {
    image = bitmap.Image();
  } else {
    image.load(QString::fromStdString(vn::ToNativePath(path.c_str())));
  }
  if (image.isNull()) return;
  // Scaled to the label's size at this moment, with the proportions kept.
  m_preview->setPixmap(QPixmap::fromImage(
      image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CExifListDlgBase::OnSelectionChanged() { LoadPreview(); }

namespace {

// The dialog is the list's parent and so deletes it. Several rows can be selected by default;
// CExifListDlg2 narrows this to one.
QListWidget* PhotoListBox(vn::CDialog& dialog, int id) {
  auto* list = new QListWidget(&dialog);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dialog.RegisterControl(id, list);
  return list;
}

QLabel* PhotoPreviewLabel(vn::CDialog& dialog, int id) {
  auto* preview = new QLabel(&dialog);
  preview->setMinimumHeight(120);
  preview->setAlignment(Qt::AlignCenter);
  preview->setAutoFillBackground(true);
  dialog.RegisterControl(id, preview);
  return preview;
}

QPushButton* PhotoListButton(vn::CDialog& dialog, int id, const char* text) {
  auto* button = new QPushButton(vn::ToQString(text), &dialog);
  button->setFixedSize(105, 22);
  dialog.RegisterControl(id, button);
  return button;
}

}  // namespace

// ---- Positions written into photos ---------------------------------------------------------------------------

CExifListDlg::CExifListDlg(CPuxDoc& doc, Gen& layer, int mode, QWidget* parent)
    : CExifListDlgBase(IDD, doc, layer, mode, parent) {}

CExifListDlg::~CExifListDlg() = default;

void CExifListDlg::CreateControls() {
  setWindowTitle(vn::ToQString("位置情報付きJPEGファイル"_sj));
  resize(350, 350);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  m_list = PhotoListBox(*this, IDC_LIST);
  top->addWidget(m_list, 1);
  auto* bottom = new QHBoxLayout;
  m_preview = PhotoPreviewLabel(*this, IDC_PREVIEW);
  bottom->addWidget(m_preview, 1);
  auto* buttons = new QVBoxLayout;
  QPushButton* all = PhotoListButton(*this, IDC_ALL, "全て上書き保存"_sj);
  QPushButton* overwrite = PhotoListButton(*this, IDC_OVERWRITE, "上書き保存"_sj);
  QPushButton* saveAs = PhotoListButton(*this, IDC_SAVE_AS, "名前を付けて保存"_sj);
  buttons->addWidget(all);
  buttons->addSpacing(20);
  buttons->addWidget(overwrite);
  buttons->addWidget(saveAs);
  bottom->addLayout(buttons);
  top->addLayout(bottom);
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(all, &QPushButton::clicked, this, [this] { OnAll(); });
  connect(overwrite, &QPushButton::clicked, this, [this] { OnSelected(true); });
  connect(saveAs, &QPushButton::clicked, this, [this] { OnSelected(false); });
}

// For pictures without a position the first button selects all rows instead of saving, and
// overwriting is hidden, which leaves saving under a name as the one way to write. FillList comes
// last because it ends in OnSelectionChanged, which sets the state of these buttons.
bool CExifListDlg::OnInitDialog() {
  if (m_mode == Gen::PHOTO_WITHOUT_POSITION) {
    setWindowTitle(vn::ToQString("画像ファイル"_sj));
    SetDlgItemText(IDC_ALL, "全て選択"_sj);
    ShowDlgItem(IDC_OVERWRITE, false);
  }
  FillList();
  return true;
}

void CExifListDlg::OnSelectionChanged() {
  const bool any = !SelectedRows().empty();
  EnableDlgItem(IDC_OVERWRITE, any);
  EnableDlgItem(IDC_SAVE_AS, any);
  LoadPreview();
}

// The first button has two jobs: it selects all rows for pictures without a position, and
// otherwise overwrites every listed photo.
void CExifListDlg::OnAll() {
  if (m_mode == Gen::PHOTO_WITHOUT_POSITION) {
    m_list->selectAll();
    return;
  }
  PhotoPositionWriter writer(m_doc, m_layer, m_mode);
  // The list stays as it was while some photo failed, so the user sees which ones remain.
  const std::vector<Gen::PhotoPointEntry> entries = m_entries;
  std::size_t written = 0;
  // A failed photo doesn't stop the loop, so the others are still written. The dialog closes only
  // when the count matches; an empty list matches at once with 0.
  for (const Gen::PhotoPointEntry& e : entries) written += writer.Overwrite(e) ? 1 : 0;
  if (written == entries.size()) EndDialog(vn::IDOK);
}

void CExifListDlg::OnSelected(bool overwrite) {
  const std::vector<int> rows = SelectedRows();
  // The loop works on a copy, so its references hold even if m_entries is refilled while a message
  // or file dialog is open.
  const std::vector<Gen::PhotoPointEntry> entries = m_entries;
  PhotoPositionWriter writer(m_doc, m_layer, m_mode);
  std::size_t written = 0;
  for (int row : rows) {
    const Gen::PhotoPointEntry& e = entries[static_cast<std::size_t>(row)];
    written += (overwrite ? writer.Overwrite(e) : writer.SaveAs(e)) ? 1 : 0;
  }
  // The count is compared with the whole list, not with the selection. With 5 entries and 3
  // selected, three successes give 3 against 5, so the dialog stays open and the list is collected
  // again; it closes only when all 5 were written in one go. A save the user cancels isn't counted
  // either.
  if (written == entries.size()) {
    EndDialog(vn::IDOK);
    return;
  }
  FillList();
}

// ---- Geotagged photos edited --------------------------------------------------------------------------------

CExifListDlg2::CExifListDlg2(CPuxDoc& doc, Gen& layer, QWidget* parent)
    : CExifListDlgBase(IDD, doc, layer, Gen::PHOTO_WITH_POSITION, parent) {}

CExifListDlg2::~CExifListDlg2() = default;

void CExifListDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("位置情報付きJPEGファイル"_sj));
  resize(350, 300);
  setMinimumSize(200, 200);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  m_list = PhotoListBox(*this, IDC_LIST);
  // With single selection, rows[0] in the button's handler is the one selected row.
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  top->addWidget(m_list, 1);
  auto* bottom = new QHBoxLayout;
  m_preview = PhotoPreviewLabel(*this, IDC_PREVIEW);
  bottom->addWidget(m_preview, 1);
  auto* edit = new QPushButton(vn::ToQString("編集"_sj), this);
  edit->setFixedSize(75, 24);
  RegisterControl(IDC_EDIT, edit);
  bottom->addWidget(edit, 0, Qt::AlignTop);
  top->addLayout(bottom);
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { EditRow(m_list->row(item)); });
  connect(edit, &QPushButton::clicked, this, [this] {
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty()) EditRow(rows[0]);
  });
}

bool CExifListDlg2::OnInitDialog() {
  FillList();
  return true;
}

void CExifListDlg2::OnSelectionChanged() {
  EnableDlgItem(IDC_EDIT, !SelectedRows().empty());
  LoadPreview();
}

// Works on a local ExifInfo, so cancelling the edit or the file choice drops the changes without
// touching the photo. The range check is needed because the method is public and the double click
// passes whatever row() gives.
void CExifListDlg2::EditRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  // A copy, since the dialogs below run while the entry is still needed for its point number.
  const Gen::PhotoPointEntry entry = m_entries[static_cast<std::size_t>(row)];
  const std::string photo = entry.attributes ? entry.attributes->texts[5] : std::string();
  ExifInfo exif;
  if (exif.Read(photo.c_str()) != FR_SUCCESS) {
    ShowWarning("%s\n\nを開くことができません。"_sj, photo.c_str());
    return;
  }
  CExifEditDlg edit(exif, m_preview->pixmap(), this);
  if (edit.DoModal() != vn::IDOK) return;
  // The warning comes before the file choice, so the user can still back out there.
  if (edit.NeedsRegeneration()) PhotoPositionWriter::WarnRegeneration(exif);
  // The photo is its own default name, and saving over it asks no question. An empty result means
  // that the choice was cancelled or replacing another file was declined.
  const std::string destination = PhotoPositionWriter::ChooseDestination(photo, photo, false);
  if (destination.empty()) return;
  // UpdateFile serves edits that need a regenerated segment, Write those that can be patched. Both
  // take the destination first and the source photo second.
  const FileResult written = edit.NeedsRegeneration() ? exif.UpdateFile(destination.c_str(), photo.c_str())
                                                      : exif.Write(destination.c_str(), photo.c_str());
  if (written != FR_SUCCESS) {
    ShowWarning("%s\n\n位置情報付きJPEGファイルの保存に失敗しました。"_sj, destination.c_str());
    return;
  }
  PhotoPositionWriter::OfferRelink(m_doc, m_layer, entry.point, photo, destination);
}
