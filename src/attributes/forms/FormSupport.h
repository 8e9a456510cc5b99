#pragma once
// Pieces the attribute forms share: the date picked into a field, the browse buttons, the keys a form
// lets through, the leading number of a field and the texts of the multi-line field.
#include <QObject>

#include <set>
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class Gen;
class GENATR;
class QBoxLayout;

// The ids of the UserID and nine attribute fields shared by the point, line and polygon forms: the UserID
// in 1121, attribute text i in 1122 + i; calendar buttons beside 登録日 and 更新日, browse buttons beside
// the image and link fields.
enum StandardFormId : int {
  IDC_FORM_CALENDAR_REGISTERED = 1072,
  IDC_FORM_CALENDAR_UPDATED = 1073,
  IDC_FORM_BROWSE_IMAGE = 1074,
  IDC_FORM_BROWSE_LINK = 1075,
  IDC_FORM_USERID = 1121,
  IDC_FORM_TEXT0 = 1122,
  IDC_FORM_CONTENTS = 1126,
};

// Lays out the ten fields with their buttons into `layout` and connects the buttons.
void CreateStandardFields(vn::CDialog& dialog, QBoxLayout* layout);
// The ten texts (UserID first) from the fields, and into them.
void TakeStandardTexts(const vn::CDialog& dialog, const GENATR& attr, std::string (&texts)[10]);
void ShowStandardTexts(vn::CDialog& dialog, const std::string (&texts)[10]);
// The ids the standard fields' key filter watches, and those where Enter is let through.
std::vector<int> StandardFieldIds();
std::set<int> StandardEnterIds();

// The year, month and day read from a date text ("2024-05-01", "2024/5/1 12:00", "2024-05-01T12:00:00"); a
// missing part stays 0. Texts of 40 bytes or more give all zeros.
void ParseFormDate(const std::string& text, int& year, int& month, int& day);

// Opens the calendar on the field's date (an empty text: today) and writes the day chosen as "%04d-%02d-%02d";
// Cancel leaves the field.
void PickDateIntoText(vn::CDialog& dialog, int editId);

// The browse buttons: a file chosen in the folder of the field's path replaces the field's text.
void BrowseImageIntoText(vn::CDialog& dialog, int editId);
void BrowseLinkIntoText(vn::CDialog& dialog, int editId);

// The leading decimal number of a text, 0 when it has none.
int LeadingInt(const std::string& text);

// The UserID may be typed unless the layer shows a chart or classification (any display flag) or keeps its
// attributes in a DBF table.
bool UserIdEditable(const Gen& layer);

// A multi-line field shows line feeds; the stored text keeps the CR LF it had. The text to store for what
// the field holds: the stored text itself while the lines are the same.
std::string MultiLineFieldText(const std::string& stored);
std::string StoredMultiLineText(const std::string& stored, const std::string& field);

// Keys of a form: Esc never closes it, and Enter closes it only from the controls listed (buttons and
// multi-line fields, which use Enter themselves). Installed on the dialog and on each of its controls.
class FormKeyFilter : public QObject {
 public:
  FormKeyFilter(vn::CDialog& dialog, std::set<int> enterIds);
  // Installs the filter on the dialog and on the controls with these ids.
  void Install(const std::vector<int>& controlIds);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  vn::CDialog& m_dialog;
  std::set<int> m_enterIds;
};
