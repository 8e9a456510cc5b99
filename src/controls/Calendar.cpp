/*
 * Lets the user pick one day on a month calendar, with m_date carrying the day in and out.
 * OnInitDialog shows it, or today when it is invalid, and OnOK writes the selection back.
 */
#include "controls/Calendar.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"

CCalendar::CCalendar(const QDate& date, QWidget* parent) : vn::CDialog(IDD, parent), m_date(date) {}

CCalendar::~CCalendar() = default;

void CCalendar::CreateControls() {
  setWindowTitle(vn::ToQString("カレンダー"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* calendar = new QCalendarWidget(this);
  calendar->setGridVisible(false);
  RegisterControl(IDC_CALENDAR, calendar);
  layout->addWidget(calendar);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CCalendar::OnInitDialog() {
  auto* calendar = Item<QCalendarWidget>(IDC_CALENDAR);
  const QDate shown = m_date.isValid() ? m_date : QDate::currentDate();
  calendar->setSelectedDate(shown);
  calendar->setCurrentPage(shown.year(), shown.month());
  return true;
}

void CCalendar::OnOK() {
  // Stored before the base class closes the dialog, so the caller can read it afterwards;
  // cancelling leaves the old value.
  m_date = Item<QCalendarWidget>(IDC_CALENDAR)->selectedDate();
  vn::CDialog::OnOK();
}
