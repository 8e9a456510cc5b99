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

TEST(MessageBox, IconRuleAndDefaultAnswers) {
  struct Case {
    unsigned type;
    unsigned icon;
    int defaultAnswer;
  };
  const Case cases[] = {
      {vn::MB_OK, vn::MB_ICONEXCLAMATION, vn::IDOK},
      {vn::MB_OKCANCEL, vn::MB_ICONEXCLAMATION, vn::IDOK},
      {vn::MB_YESNO, vn::MB_ICONQUESTION, vn::IDYES},
      {vn::MB_YESNO | vn::MB_DEFBUTTON2, vn::MB_ICONQUESTION, vn::IDNO},
      {vn::MB_YESNOCANCEL, vn::MB_ICONQUESTION, vn::IDYES},
      {vn::MB_YESNOCANCEL | vn::MB_DEFBUTTON3, vn::MB_ICONQUESTION, vn::IDCANCEL},
      {vn::MB_OK | vn::MB_ICONINFORMATION, vn::MB_ICONINFORMATION, vn::IDOK},
      {vn::MB_YESNO | vn::MB_ICONEXCLAMATION, vn::MB_ICONEXCLAMATION, vn::IDYES},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::ResolveMessageBoxIcon(c.type) & vn::MB_ICONMASK, c.icon) << c.type;
    EXPECT_EQ(vn::DefaultMessageBoxAnswer(c.type), c.defaultAnswer) << c.type;
  }
  EXPECT_EQ(vn::IDOK, 1);
  EXPECT_EQ(vn::IDCANCEL, 2);
  EXPECT_EQ(vn::IDYES, 6);
  EXPECT_EQ(vn::IDNO, 7);
}

TEST(MessageBox, SinkSeesCaptionTextAndScriptsTheAnswer) {
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  EXPECT_EQ(vn::AfxMessageBox("question", vn::MB_YESNO), vn::IDNO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "VeldeNoka");
  EXPECT_EQ(boxes.Boxes()[0].text, "question");
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_ICONMASK, vn::MB_ICONQUESTION);
}

namespace {
int CountingHandler(const char* text, unsigned type, unsigned) {
  return vn::ShowMessageBox(text, type, "Hooked");
}
}  // namespace

TEST(MessageBox, ApplicationHandlerSetsTheCaption) {
  vntest::ScopedMessageBoxes boxes;
  {
    const auto handler = vntest::ScopedSet(vn::SetAppMessageBoxHandler, &CountingHandler);
    vn::AfxMessageBox("x");
  }
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Hooked");
}

TEST(MessageBox, RealBoxLetsTheTextBeSelected) {
  // A style whose boxes offer no selection by themselves.
  const QString style = QApplication::style()->name();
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
