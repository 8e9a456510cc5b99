#pragma once
// "DBFのフィールド定義" of a Shapefile-backed layer's table: the fields listed, added, deleted, edited and
// reordered on a working copy; OK rebuilds the table in the new layout in one step, keeping the values of
// the fields that stay. The item dialog edits one field definition; the CSV join uses it for its columns.
#include <string>
#include <vector>

#include "formats/shapefile/DbfField.h"
#include "platform/windows/Dialog.h"

class Dbase;
class QWidget;
namespace vn {
class CListCtrl;
}

// "整数", "実数" or "文字列" by storage kind.
const char* DbfKindName(int kind);
// The report list of a table's fields the definition and the calculators show: name, type, length and
// decimals (90, 70, 40 and 100 pixels), one selection, whole rows.
vn::CListCtrl* CreateDbfFieldList(vn::CDialog& dialog, int id);
void FillDbfFieldList(vn::CListCtrl* list, const std::vector<DbfFieldDef>& fields);

// Keeps every key press from the dialog's controls except Up, Down, Page Up and Page Down, so that Enter,
// Esc and Tab do nothing there.
void InstallNavigationKeyFilter(QWidget* dialog);

// The rules of a field definition, in the item dialog's order: the first failing check's message, empty
// when the definition passes. `type` 0 text, 1 integer, 2 real; `decimalsGapForAll` applies the length-
// minus-decimals rule to every type (joined columns), not to reals only.
std::string CheckDbfFieldInput(const std::string& name, const std::string& length, const std::string& decimals,
                               int type, bool decimalsGapForAll);
// The names of the list that repeat, compared without regard to case: the first repeated one, or empty.
bool HasRepeatedFieldName(const std::vector<const char*>& names);

class CDbfFieldItemDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 526,
    IDC_NAME = 1121,
    IDC_LENGTH = 1122,
    IDC_DECIMALS = 1123,
    IDC_CSV_NAME = 1124,
    IDC_TYPE = 1231,
  };
  // A definition whose kind is 0 is a new field, whose type may be chosen.
  CDbfFieldItemDlg(DbfFieldDef& def, QWidget* parent = nullptr);
  ~CDbfFieldItemDlg() override;

 protected:
  // The join's column editor: the CSV name shown, the type always free, the gap rule for every type.
  CDbfFieldItemDlg(int idd, DbfFieldDef& def, const std::string* csvName, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnTypeChange();

  DbfFieldDef& m_def;
  const std::string* m_csvName;  // null outside the join
};

class CDbfJoinCsvItemDlg : public CDbfFieldItemDlg {
 public:
  enum : int { IDD = 528 };
  CDbfJoinCsvItemDlg(const std::string& csvName, DbfFieldDef& def, QWidget* parent = nullptr);
};

class CDbfFieldDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 525,
    IDC_LIST = 1011,
    IDC_ADD = 1071,
    IDC_DELETE = 1072,
    IDC_EDIT = 1073,
    IDC_UP = 1074,
    IDC_DOWN = 1075,
  };
  static constexpr int kMaxFields = 255;
  static constexpr int kLengthLimit = 4000;

  CDbfFieldDlg(Dbase& table, QWidget* parent = nullptr);
  ~CDbfFieldDlg() override;

  // After OK: the table field each new field came from, -1 for one added here.
  const std::vector<int>& Sources() const { return m_sources; }
  const std::vector<DbfFieldDef>& Working() const { return m_fields; }

  void OnAdd();
  void OnDelete();
  void OnEdit();
  void OnMove(int step);
  // Selects a row of the list as a click would (-1: none).
  void SelectRow(int row);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList(int select);
  int Selected() const;
  void EnableRowButtons(bool on);

  Dbase& m_table;
  std::vector<DbfFieldDef> m_fields;
  std::vector<int> m_sources;
  vn::CListCtrl* m_list = nullptr;
};
