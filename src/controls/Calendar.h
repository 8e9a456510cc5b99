#pragma once
// Dialog 503 "カレンダー": picks a day on a month calendar.
#include <QDate>

#include "platform/windows/Dialog.h"

class CCalendar : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 503, IDC_CALENDAR = 1001 };

  // The calendar opens on `date`; an invalid date opens it on today.
  explicit CCalendar(const QDate& date, QWidget* parent = nullptr);
  ~CCalendar() override;

  // The date given; after IDOK the day picked.
  QDate m_date;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};
