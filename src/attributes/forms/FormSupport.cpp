/*
 * Gives the attribute forms their common rows, text transfer, pickers and key handling.
 * CreateStandardFields registers ten fields under consecutive ids, and the show and take functions
 * rely on that order to move the texts. The buttons beside the fields lead to the calendar or a
 * file dialog, which write straight into the field. A form creates its FormKeyFilter and calls
 * Install after its controls are registered, since they are looked up by id.
 */
#include "attributes/forms/FormSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QBoxLayout>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/Calendar.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "styling/VectorDispInfo.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"
#include "util/windows/WindowUtil.h"

namespace {

// The next run of characters after any leading delimiters, ending at the next delimiter.
std::string NextDateToken(const std::string& text, std::size_t& at, const char* delimiters) {
  while (at < text.size() && std::strchr(delimiters, text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !std::strchr(delimiters, text[at])) ++at;
  const std::string token = text.substr(start, at - start);
  // Stepping over the delimiter matters when the next call uses another set. In "2024-05-01" the
  // day is read up to a blank or T, and without this step its token would be "-01", giving -1.
  if (at < text.size()) ++at;
  return token;
}

// The folder part of a path, "" when it has none.
std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void BrowseIntoText(vn::CDialog& dialog, int editId, const char* title, const char* filter) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = title;
  request.filter = filter;
  // A text without a slash, or an empty field, gives an empty initial folder.
  request.initialFolder = FolderOfPath(dialog.GetDlgItemText(editId));
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  dialog.SetDlgItemText(editId, result.paths.front());
}

}  // namespace

void ParseFormDate(const std::string& text, int& year, int& month, int& day) {
  year = month = day = 0;
  if (text.size() >= 40) return;
  std::size_t at = 0;
  const std::string y = NextDateToken(text, at, "/:-");
  const std::string m = NextDateToken(text, at, "/:-");
  // The day ends at a blank or T, which cuts off a time: "2024/5/1 12:00" gives 2024, 5 and 1.
  const std::string d = NextDateToken(text, at, " T");
  year = LeadingInt(y);
  month = LeadingInt(m);
  day = LeadingInt(d);
}

void PickDateIntoText(vn::CDialog& dialog, int editId) {
  const std::string text = dialog.GetDlgItemText(editId);
  QDate start = QDate::currentDate();
  if (!text.empty()) {
    int y = 0, m = 0, d = 0;
    ParseFormDate(text, y, m, d);
    // A date that is no day opens the calendar on today.
    start = QDate(y, m, d);
  }
  CCalendar calendar(start, &dialog);
  // An invalid date leaves the field alone, just as Cancel does.
  if (calendar.DoModal() != vn::IDOK || !calendar.m_date.isValid()) return;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", calendar.m_date.year(), calendar.m_date.month(),
                calendar.m_date.day());
  dialog.SetDlgItemText(editId, buffer);
}

void BrowseImageIntoText(vn::CDialog& dialog, int editId) {
  BrowseIntoText(dialog, editId, "画像ファイルの選択"_sj,
                 "画像ファイル(*.bmp, *.jpg, *.png, *.tif)|*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff||"_sj);
}

void BrowseLinkIntoText(vn::CDialog& dialog, int editId) {
  BrowseIntoText(dialog, editId, "リンクファイルの選択"_sj, "すべてのﾌｧｲﾙ (*.*)|*.*||"_sj);
}

// Reading stops at the first character that is no digit, so "12a" gives 12 and "abc" gives 0.
int LeadingInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

bool UserIdEditable(const Gen& layer) {
  return layer.GetDisplaySettings().displayFlags == 0 && !layer.HasDbfTable();
}

std::string MultiLineFieldText(const std::string& stored) {
  std::string shown;
  shown.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Only a carriage return directly before a line feed is dropped; a lone one stays in the text.
    if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
    shown += stored[i];
  }
  return shown;
}

std::string StoredMultiLineText(const std::string& stored, const std::string& field) {
  // Comparing in field form keeps an untouched text byte for byte, even one stored with bare line
  // feeds, so merely confirming the form does not count as a change. Once edited, every line feed
  // gets a carriage return: "a\nc" is stored as "a\r\nc".
  if (MultiLineFieldText(stored) == field) return stored;
  std::string text;
  text.reserve(field.size() + 8);
  for (char c : field) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// Being a child of the dialog, the filter is deleted with it, so forms keep a plain pointer. OK
// and Cancel are always among the ids that accept Enter.
FormKeyFilter::FormKeyFilter(vn::CDialog& dialog, std::set<int> enterIds)
    : QObject(&dialog), m_dialog(dialog), m_enterIds(std::move(enterIds)) {
  m_enterIds.insert(vn::IDOK);
  m_enterIds.insert(vn::IDCANCEL);
}

void FormKeyFilter::Install(const std::vector<int>& controlIds) {
  m_dialog.installEventFilter(this);
  // Ids without a registered control are skipped silently.
  for (int id : controlIds) {
    if (QWidget* w = m_dialog.GetDlgItem(id)) w->installEventFilter(this);
  }
  for (int id : m_enterIds) {
    if (QWidget* w = m_dialog.GetDlgItem(id)) w->installEventFilter(this);
  }
}

// Returning true swallows the key, false passes it on to the control. Esc is swallowed everywhere,
// Enter in all watched controls outside m_enterIds, so that typing Enter in a line field does not
// confirm the form.
bool FormKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) return true;
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  // A key the focused control passed on to the dialog is dropped there.
  if (watched == &m_dialog) return true;
  for (int id : m_enterIds) {
    if (m_dialog.GetDlgItem(id) == watched) return false;
  }
  return true;
}

void CreateStandardFields(vn::CDialog& dialog, QBoxLayout* layout) {
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  struct Field {
    const char* label;
    int button;
  };
  // The position in this table sets the control id and the text index: row 5, the contents,
  // becomes 1121 + 5 = 1126. Reordering rows would break the match with StandardFormId and the
  // stored texts. Button 0 means the row has none.
  const Field fields[10] = {
      {"UserID", 0},
      {"タイトル"_sj, 0},
      {"登録日"_sj, IDC_FORM_CALENDAR_REGISTERED},
      {"登録者"_sj, 0},
      {"キーワード"_sj, 0},
      {"内容"_sj, 0},
      {"画像ファイル\n(BMP,JPG,PNG,TIF)"_sj, IDC_FORM_BROWSE_IMAGE},
      {"リンクファイル\n(URL, ﾌｧｲﾙ, ﾌｫﾙﾀﾞ)"_sj, IDC_FORM_BROWSE_LINK},
      {"備考"_sj, 0},
      {"更新日"_sj, IDC_FORM_CALENDAR_UPDATED},
  };
  for (int row = 0; row < 10; ++row) {
    const int id = IDC_FORM_USERID + row;
    grid->addWidget(new QLabel(vn::ToQString(fields[row].label), &dialog), row, 0);
    QWidget* edit = nullptr;
    if (id == IDC_FORM_CONTENTS) {
      auto* contents = new QPlainTextEdit(&dialog);
      contents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // Tab moves on to the next field instead of entering a tab character.
      contents->setTabChangesFocus(true);
      edit = contents;
    } else {
      edit = new QLineEdit(&dialog);
    }
    // UserIDs are numbers.
    if (id == IDC_FORM_USERID) SetImeOpen(edit, false);
    grid->addWidget(edit, row, 1);
    dialog.RegisterControl(id, edit);
    const int buttonId = fields[row].button;
    if (!buttonId) continue;
    const bool calendar = buttonId == IDC_FORM_CALENDAR_REGISTERED || buttonId == IDC_FORM_CALENDAR_UPDATED;
    auto* button = new QPushButton(vn::ToQString(calendar ? "ｶﾚﾝﾀﾞｰ"_sj : "参照"_sj), &dialog);
    button->setAutoDefault(false);
    grid->addWidget(button, row, 2);
    dialog.RegisterControl(buttonId, button);
    // The handler runs long after this function has returned, so it captures a pointer and plain
    // values by copy. With the dialog as context, the connection ends when the dialog is
    // destroyed.
    vn::CDialog* d = &dialog;
    QObject::connect(button, &QPushButton::clicked, &dialog, [d, buttonId, id, calendar] {
      if (calendar) PickDateIntoText(*d, id);
      else if (buttonId == IDC_FORM_BROWSE_IMAGE) BrowseImageIntoText(*d, id);
      else BrowseLinkIntoText(*d, id);
    });
  }
}

void TakeStandardTexts(const vn::CDialog& dialog, const GENATR& attr, std::string (&texts)[10]) {
  for (int i = 0; i < 10; ++i) {
    const int id = IDC_FORM_USERID + i;
    const std::string field = dialog.GetDlgItemText(id);
    // The contents are entry 5 here but attribute text 4, because the UserID takes entry 0. The
    // stored text is needed to keep its line ends.
    texts[i] = id == IDC_FORM_CONTENTS ? StoredMultiLineText(attr.texts[4], field) : field;
  }
}

void ShowStandardTexts(vn::CDialog& dialog, const std::string (&texts)[10]) {
  for (int i = 0; i < 10; ++i) {
    const int id = IDC_FORM_USERID + i;
    dialog.SetDlgItemText(id, id == IDC_FORM_CONTENTS ? MultiLineFieldText(texts[i]) : texts[i]);
  }
}

std::vector<int> StandardFieldIds() {
  std::vector<int> ids;
  for (int id = IDC_FORM_USERID; id < IDC_FORM_USERID + 10; ++id) {
    // The contents field is left out because StandardEnterIds lists it, and Install covers both
    // lists.
    if (id != IDC_FORM_CONTENTS) ids.push_back(id);
  }
  return ids;
}

std::set<int> StandardEnterIds() {
  return {IDC_FORM_CALENDAR_REGISTERED, IDC_FORM_CALENDAR_UPDATED, IDC_FORM_BROWSE_IMAGE, IDC_FORM_BROWSE_LINK,
          IDC_FORM_CONTENTS};
}
