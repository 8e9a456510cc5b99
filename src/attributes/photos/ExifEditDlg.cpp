/*
 * Shows one photo's Exif data in a form and writes the edits back into the ExifInfo that the
 * caller passed by reference. CreateControls builds the fields, OnInitDialog fills them, and OnOK
 * checks the numbers before it touches the record. An edit either sets a flag in changed, when the
 * new value can take the old one's place, or raises m_regenerate, which the caller reads after OK
 * to choose how to save. A value of -1.0 stands for a missing altitude or direction throughout.
 */
#include "attributes/photos/ExifEditDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "picture/ExifInfo.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// A number typed into a field; an empty field counts as 0.
double ExifFieldNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Gives a number as its field shows it. OnOK uses the same formats to compare the stored and the
// typed value, so the formats there and in OnInitDialog have to stay equal.
std::string ExifFormatted(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

// The record is held by reference, so it has to outlive the dialog; the pixmap is a member of its
// own.
CExifEditDlg::CExifEditDlg(ExifInfo& exif, const QPixmap& preview, QWidget* parent)
    : vn::CDialog(IDD, parent), m_exif(exif), m_pixmap(preview) {}

CExifEditDlg::~CExifEditDlg() = default;

void CExifEditDlg::CreateControls() {
  setWindowTitle(vn::ToQString("Exif情報の編集"_sj));
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto addEdit = [&](int id, const char* label) {
    grid->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    RegisterControl(id, edit);
    grid->addWidget(edit, row++, 1, 1, 2);
    return edit;
  };
  addEdit(IDC_TITLE, "タイトル"_sj);
  addEdit(IDC_MODEL, "機種"_sj);
  addEdit(IDC_PHOTOGRAPHER, "撮影著作権"_sj);
  addEdit(IDC_EDITOR, "編集著作権"_sj);
  auto* hasDate = new QCheckBox(vn::ToQString("撮影日時"_sj), this);
  RegisterControl(IDC_HAS_DATE, hasDate);
  grid->addWidget(hasDate, row, 0);
  auto* date = new QDateEdit(this);
  date->setDisplayFormat("yyyy/MM/dd");
  RegisterControl(IDC_DATE, date);
  grid->addWidget(date, row, 1);
  auto* time = new QTimeEdit(this);
  time->setDisplayFormat("HH:mm:ss");
  RegisterControl(IDC_TIME, time);
  grid->addWidget(time, row++, 2);
  addEdit(IDC_ALTITUDE, "高度(m)"_sj);
  QLineEdit* direction = addEdit(IDC_DIRECTION, "撮影方向(度)"_sj);
  auto* ref = new QComboBox(this);
  ref->addItem(vn::ToQString("真方位"_sj));
  ref->addItem(vn::ToQString("磁気方位"_sj));
  RegisterControl(IDC_DIRECTION_REF, ref);
  grid->addWidget(new QLabel(vn::ToQString("撮影方向の基準"_sj), this), row, 0);
  grid->addWidget(ref, row++, 1, 1, 2);
  top->addLayout(grid);
  auto* preview = new QLabel(this);
  preview->setMinimumHeight(120);
  preview->setAlignment(Qt::AlignCenter);
  RegisterControl(IDC_PREVIEW, preview);
  top->addWidget(preview);
  top->addWidget(CreateOkCancelButtons("Exif 書き込み"_sj, "キャンセル"_sj));
  connect(hasDate, &QCheckBox::toggled, this, [this](bool on) {
    EnableDlgItem(IDC_DATE, on);
    EnableDlgItem(IDC_TIME, on);
  });
  // The reference means nothing without a direction, so the combo box follows the text as it is
  // typed or emptied.
  connect(direction, &QLineEdit::textChanged, this,
          [this](const QString& text) { EnableDlgItem(IDC_DIRECTION_REF, !text.isEmpty()); });
}

bool CExifEditDlg::OnInitDialog() {
  SetDlgItemText(IDC_TITLE, m_exif.description);
  SetDlgItemText(IDC_MODEL, m_exif.model);
  SetDlgItemText(IDC_PHOTOGRAPHER, m_exif.photographerCopyright);
  SetDlgItemText(IDC_EDITOR, m_exif.editorCopyright);
  int y, mo, d, h, mi, s;
  // All six numbers must be read, as in "2023:05:01 10:20:30". An empty or partial date counts as
  // none, and y to s are then left unset and must not be used.
  const bool hasDate = !m_exif.dateTimeOriginal.empty() &&
                       std::sscanf(m_exif.dateTimeOriginal.c_str(), "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6;
  if (hasDate) {
    Item<QDateEdit>(IDC_DATE)->setDate(QDate(y, mo, d));
    Item<QTimeEdit>(IDC_TIME)->setTime(QTime(h, mi, s));
  }
  CheckDlgButton(IDC_HAS_DATE, hasDate);
  // toggled fires only when the state changes. A box that stays unchecked sends nothing, so both
  // fields are set here directly.
  EnableDlgItem(IDC_DATE, hasDate);
  EnableDlgItem(IDC_TIME, hasDate);
  // A missing value leaves its field empty, which OnOK reads as "no tag"; showing -1.0 would make
  // OK refuse the number as negative.
  if (m_exif.altitude != -1.0) SetDlgItemText(IDC_ALTITUDE, ExifFormatted("%.1f", m_exif.altitude));
  if (m_exif.direction != -1.0) SetDlgItemText(IDC_DIRECTION, ExifFormatted("%.0f", m_exif.direction));
  EnableDlgItem(IDC_DIRECTION_REF, m_exif.valuePos[kExifDirection] != 0 || m_exif.direction != -1.0);
  // The index is 0 for "T" and 1 for everything else, an empty reference included. OnOK turns the
  // index back into "T" or "M".
  SetCurSel(IDC_DIRECTION_REF, !m_exif.directionRef.empty() && m_exif.directionRef[0] == 'T' ? 0 : 1);
  if (auto* preview = Item<QLabel>(IDC_PREVIEW); preview && !m_pixmap.isNull()) preview->setPixmap(m_pixmap);
  return true;
}

// Escape is swallowed, so it can't discard the edits. Enter goes on only while a push button has
// the focus; pressed in a text field it would otherwise set off the default button.
void CExifEditDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (!button) return;
  }
  vn::CDialog::keyPressEvent(event);
}

void CExifEditDlg::OnOK() {
  const std::string altitudeText = GetDlgItemText(IDC_ALTITUDE);
  const std::string directionText = GetDlgItemText(IDC_DIRECTION);
  const double altitude = ExifFieldNumber(altitudeText);
  const double direction = ExifFieldNumber(directionText);
  // Both range checks come before the first change, so a refused OK leaves the record as it was.
  // They also keep a typed number from being taken for the -1.0 that marks a missing value.
  if (altitude < 0) {
    ShowWarning("%s", "高度は、０メートル以上を入力して下さい。"_sj);
    return;
  }
  if (direction < 0 || direction > 360) {
    ShowWarning("%s", "撮影方向は、0～360度の範囲で入力して下さい。"_sj);
    return;
  }
  ExifInfo& e = m_exif;
  m_regenerate = false;
  // Stores an edited text and notes how it can be saved. A value no longer than the old one is
  // patched, a longer or emptied one needs regeneration: "ABC" to "AB" sets the flag, "ABC" to
  // "ABCD" or "" raises m_regenerate. Sizes are in bytes, not characters.
  auto text = [this](const std::string& now, std::string& old, ExifValue value) {
    if (now == old) return;
    if (now.empty() || now.size() > old.size()) m_regenerate = true;
    else m_exif.changed[value] = true;
    old = now;
  };
  text(GetDlgItemText(IDC_TITLE), e.description, kExifDescription);
  text(GetDlgItemText(IDC_MODEL), e.model, kExifModel);

  const std::string oldCopyright = e.JoinedCopyright();
  ExifInfo edited;
  edited.photographerCopyright = GetDlgItemText(IDC_PHOTOGRAPHER);
  edited.editorCopyright = GetDlgItemText(IDC_EDITOR);
  const std::string newCopyright = edited.JoinedCopyright();
  if (newCopyright != oldCopyright) {
    if (newCopyright.empty() || newCopyright.size() > oldCopyright.size()) m_regenerate = true;
    else e.changed[kExifCopyright] = true;
    e.photographerCopyright = edited.photographerCopyright;
    e.editorCopyright = edited.editorCopyright;
  }

  if (IsDlgButtonChecked(IDC_HAS_DATE)) {
    const QDate date = Item<QDateEdit>(IDC_DATE)->date();
    const QTime time = Item<QTimeEdit>(IDC_TIME)->time();
    char shot[64];
    // The zero-padded layout, such as "2023:05:01 09:07:03", is the one OnInitDialog parses, so a
    // stored date in this form compares equal when nobody touched it.
    std::snprintf(shot, sizeof shot, "%04d:%02d:%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second());
    if (e.dateTimeOriginal != shot) {
      if (e.dateTimeOriginal.empty()) m_regenerate = true;
      else e.changed[kExifDateTimeOriginal] = true;
      e.dateTimeOriginal = shot;
    }
  }

  // A typed number replaces the stored one (patched when the tag exists and its shown form changed);
  // an emptied field removes the tag.
  auto number = [this](const std::string& text, double typed, double& stored, const char* format, ExifValue value) {
    // Comparing the shown forms keeps digits the field never displayed: a stored 12.34 appears as
    // 12.3, and leaving 12.3 there keeps 12.34. Typing 12.5 stores 12.5 and sets the flag.
    const bool had = stored != -1.0;
    if (text.empty()) {
      if (had) {
        stored = -1.0;
        m_regenerate = true;
      }
      return;
    }
    if (!had) {
      stored = typed;
      m_regenerate = true;
    } else if (ExifFormatted(format, stored) != ExifFormatted(format, typed)) {
      stored = ExifFieldNumber(ExifFormatted(format, typed));
      m_exif.changed[value] = true;
    }
  };
  number(altitudeText, altitude, e.altitude, "%.1f", kExifAltitude);

  // Taken before number() runs, since that call may reset the direction to -1.0.
  const bool hadDirection = e.direction != -1.0;
  number(directionText, direction, e.direction, "%.0f", kExifDirection);
  if (!directionText.empty()) {
    const std::string ref = GetCurSel(IDC_DIRECTION_REF) == 0 ? "T" : "M";
    if (e.directionRef.empty()) {
      e.directionRef = ref;
      m_regenerate = true;
    } else if (e.directionRef != ref) {
      e.directionRef = ref;
      e.changed[kExifDirectionRef] = true;
    }
  } else if (hadDirection) {
    // The reference goes along with the removed direction; number() has already asked for
    // regeneration.
    e.directionRef.clear();
  }
  // A value read without a place of its own, or a copyright whose joined form outgrows it, cannot be patched.
  if (!m_regenerate && !e.CanPatchInPlace()) m_regenerate = true;
  // The dialog closes only from here; the early returns above keep it open for a correction.
  vn::CDialog::OnOK();
}
