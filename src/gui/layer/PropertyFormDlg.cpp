/*
 * Builds a read-only form from data passed by a derived class: a file line on top, one labelled
 * field per row, then a single closing button. The fields are created empty and registered under
 * their ids, so a derived dialog can fill them by id once the controls exist. The button is
 * registered as IDOK and ends the dialog through OnOK.
 */
#include "gui/layer/PropertyFormDlg.h"
#include "platform/MessageBox.h"


#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

QVBoxLayout* AddPropertyCaptionAndPath(vn::CDialog& dlg, const QString& caption, int pathId) {
  dlg.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dlg);
  auto* path = new QLineEdit(&dlg);
  path->setReadOnly(true);
  path->setMinimumWidth(360);
  dlg.RegisterControl(pathId, path);
  layout->addWidget(path);
  return layout;
}

// The caption, the button text and the row labels are kept as bare pointers, so the strings must
// live until CreateControls has converted them.
CPropertyFormDlg::CPropertyFormDlg(int templateId, const char* caption, std::vector<Row> rows, const char* closeText,
                                   QWidget* parent)
    : vn::CDialog(templateId, parent), m_caption(caption), m_rows(std::move(rows)), m_closeText(closeText) {}

CPropertyFormDlg::~CPropertyFormDlg() = default;

void CPropertyFormDlg::CreateControls() {
  QVBoxLayout* layout = AddPropertyCaptionAndPath(*this, QString::fromUtf8(m_caption), IDC_PATH);
  auto* form = new QFormLayout;
  for (const Row& row : m_rows) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(row.id, edit);
    form->addRow(QString::fromUtf8(row.label), edit);
  }
  layout->addLayout(form);
  auto* box = new QDialogButtonBox(this);
  QPushButton* close = box->addButton(QString::fromUtf8(m_closeText), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  RegisterControl(vn::IDOK, close);
  connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
  layout->addWidget(box);
}
