/*
 * Builds a column of radio buttons from the given texts and carries the choice in m_nChoice as a
 * zero-based index. CreateControls has to run before OnInitDialog, which checks the current
 * choice, and OnOK reads the checked button back before it hands over to CDialog::OnOK.
 */
#include "platform/windows/RadioChoiceDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/QtText.h"

namespace vn {

CRadioChoiceDlg::CRadioChoiceDlg(int templateId, Texts texts, int choice, QWidget* parent)
    : CDialog(templateId, parent), m_nChoice(choice), m_texts(std::move(texts)) {}

CRadioChoiceDlg::~CRadioChoiceDlg() = default;

void CRadioChoiceDlg::CreateControls() {
  setWindowTitle(ToQString(m_texts.caption));
  auto* layout = new QVBoxLayout(this);
  QWidget* buttonParent = this;
  QVBoxLayout* buttonLayout = layout;
  // With a caption the buttons move into the group box and its layout, while the hints and the OK
  // row stay in the outer one.
  if (!m_texts.groupCaption.empty()) {
    auto* box = new QGroupBox(ToQString(m_texts.groupCaption), this);
    buttonLayout = new QVBoxLayout(box);
    buttonParent = box;
    layout->addWidget(box);
  }
  m_group = new QButtonGroup(this);
  for (std::size_t i = 0; i < m_texts.choices.size(); ++i) {
    auto* button = new QRadioButton(ToQString(m_texts.choices[i]), buttonParent);
    // The group knows a button by its plain index, the dialog by 1301 plus that index: the third
    // choice is 2 and 1303.
    m_group->addButton(button, static_cast<int>(i));
    buttonLayout->addWidget(button);
    RegisterControl(kFirstRadioId + static_cast<int>(i), button);
  }
  for (const std::string& hint : m_texts.hints) layout->addWidget(new QLabel(ToQString(hint), this));
  layout->addWidget(CreateOkCancelButtons());
}

bool CRadioChoiceDlg::OnInitDialog() {
  // An exclusive group keeps its checked button; without exclusiveness every button can be cleared.
  m_group->setExclusive(false);
  for (std::size_t i = 0; i < m_texts.choices.size(); ++i) {
    CheckDlgButton(kFirstRadioId + static_cast<int>(i), static_cast<int>(i) == m_nChoice);
  }
  m_group->setExclusive(true);
  return true;
}

void CRadioChoiceDlg::OnOK() {
  // The group reports -1 when nothing is checked.
  const int checked = m_group->checkedId();
  if (checked >= 0) m_nChoice = checked;
  CDialog::OnOK();
}

}  // namespace vn
