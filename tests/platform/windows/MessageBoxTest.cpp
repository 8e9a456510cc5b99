/*
 * Shows a real message box and checks that its text can be selected, here a web address. A timer
 * queued before the blocking ShowMessageBox call fires inside the box, reads it and clicks No.
 * What it read goes into locals that are compared after the box has closed.
 */
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/windows/MessageBox.h"

TEST(MessageBox, RealBoxLetsTheTextBeSelected) {
  // A style whose boxes offer no selection by themselves.
  const QString style = QApplication::style()->name();
  // The application owns its style and deletes the old one here, so just the name is kept for
  // putting it back.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  // No sink: the real box shows; it is read and answered once its own event loop runs.
  const auto noSink = vntest::ScopedSet(vn::SetMessageBoxSink, vn::MessageBoxSink());
  QString shown;
  Qt::TextInteractionFlags flags;
  QString selected;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    flags = box->textInteractionFlags();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      // The address starts at index 5, after "open ", and 19 characters end it before the space.
      label->setSelection(label->text().indexOf(QStringLiteral("https")), 19);
      selected = label->selectedText();
    }
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(vn::ShowMessageBox("open https://example.com ?", vn::MB_YESNO, "VeldeNoka"), vn::IDNO);
  QApplication::setStyle(QStyleFactory::create(style));
  EXPECT_EQ(shown, QStringLiteral("open https://example.com ?"));
  EXPECT_TRUE(flags & Qt::TextSelectableByMouse);
  EXPECT_EQ(selected, QStringLiteral("https://example.com"));
}
