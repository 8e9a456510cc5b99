/*
 * Builds the version box and fills it when it opens. CreateControls lays out the widgets and
 * registers those that are later reached by id; OnInitDialog then writes the version text and
 * greys the page button if no address was given. The address is fixed at construction and used
 * only when the button is pressed.
 */
#include "app/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ToolbarPictures.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "util/ShellUtil.h"

CAboutDlg::CAboutDlg(std::string productPage, QWidget* parent)
    : vn::CDialog(IDD, parent), m_productPage(std::move(productPage)) {}

void CAboutDlg::CreateControls() {
  setWindowTitle(vn::ToQString("VeldeNokaのバージョン情報"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(48, 48));
  grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(new QLabel(QStringLiteral("VeldeNoka"), this), 0, 1);
  auto* version = new QLabel(this);
  // Left empty here; OnInitDialog finds the label by this id and sets its text.
  RegisterControl(IDC_VERSION, version);
  grid->addWidget(version, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Copyright (C) ORV"), this), 2, 1);
  auto* page = new QPushButton(vn::ToQString("VeldeNoka最新版"_sj), this);
  RegisterControl(IDC_PRODUCT_PAGE, page);
  grid->addWidget(page, 3, 1);
  layout->addLayout(grid);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  RegisterControl(vn::IDOK, ok);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  // The address is held as UTF-8 and converted to CP932 for the opener at each click.
  connect(page, &QPushButton::clicked, this, [this] { OpenUrlOrFile(vn::Utf8ToSjis(m_productPage).c_str()); });
}

bool CAboutDlg::OnInitDialog() {
  SetDlgItemText(IDC_VERSION, vn::Utf8ToSjis(res::FindString(res::IDS_VERSION)));
  EnableDlgItem(IDC_PRODUCT_PAGE, !m_productPage.empty());
  return true;
}
