#pragma once
// "道路情報の確認・変更": the road-information form of one line of a road layer. The road items live in the
// nine attribute texts: the route number ID, names, office, address, the four shared routes joined in
// text 5, two more common names; text 8 is not used.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "attributes/forms/AttributeFormDlg.h"

class ComboLine;
class FormKeyFilter;

// The route number of a route number ID: the ID's tenth below 70000, else the tenth of its last four digits.
int RouteNumberFromId(const char* text);

class CAttrFormDlg2 : public AttributeFormDlg {
 public:
  enum : int {
    IDD = 422,
    IDC_ARROW = 1021,
    IDC_COLOR = 1071,
    IDC_ROUTE_NUMBER = 1121,  // derived from 1134, read-only
    IDC_ROUTE_NAME = 1122,
    IDC_COMMON_NAME = 1123,
    IDC_LENGTH = 1124,        // read-only
    IDC_OFFICE = 1125,
    IDC_ADDRESS = 1126,
    IDC_SHARED_ROUTE = 1127,  // four fields, 1127 to 1130
    IDC_SHARED_NAME = 1131,   // two fields, 1131 and 1132
    IDC_USERID = 1133,
    IDC_ROUTE_ID = 1134,
    IDC_LINE_TYPE = 1281,
  };

  CAttrFormDlg2(Gen& layer, GENARC& line, GENATR& attr, QWidget* parent = nullptr);
  ~CAttrFormDlg2() override;

  void StoreAttributes() override;
  bool IsModified() const override { return m_modified; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void TakeTexts();
  void ShowTexts();
  void OnRouteIdChanged();
  // The four shared-route fields as text 5 holds them now, split.
  std::vector<std::string> StoredSharedRoutes() const;
  bool SharedRoutesChanged() const;

  Gen& m_layer;
  GENARC& m_line;
  GENATR& m_attr;
  std::string m_texts[14];  // edits 1121 to 1134
  std::unique_ptr<ComboLine> m_lineImages;
  FormKeyFilter* m_keys = nullptr;  // owned by the dialog
  bool m_showing = false;
  bool m_modified = false;
  int m_resultUserId = 0;
  COLORREF m_resultColour = 0;
  int m_resultLineStyle = 0;
};
