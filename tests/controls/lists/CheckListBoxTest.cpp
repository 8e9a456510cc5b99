// Check list boxes: what each item shows, drawn into a picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "platform/Sjis.h"

namespace {

// Paints check list boxes into images and judges each item by its pixels, since boldness, colours
// and left-out parts cannot be read from the items themselves. Paint grabs the box and asks its
// delegate where each row's text and check box lie; InkIn and StrongestInk then measure those
// rectangles against a background colour. Distance is the largest difference in a single colour
// channel. Which layer counts as the edit layer comes from a source function shared by the boxes,
// so each test sets its own before painting.
int Distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Counts pixels more than 16 away from the background, which ignores faint smoothing. Against a
// white background a grey of 240 is 15 away and does not count, while 238 is 17 away and does.
int InkIn(const QImage& img, const QRect& r, QColor background) {
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) ink += Distance(img.pixelColor(x, y), background) > 16 ? 1 : 0;
  }
  return ink;
}

// The pixel of the rectangle least like the background: the text's own colour where a stroke covers it.
QColor StrongestInk(const QImage& img, const QRect& r, QColor background) {
  // Starting from the background means that a blank rectangle returns the background itself.
  QColor best = background;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (Distance(img.pixelColor(x, y), background) > Distance(best, background)) best = img.pixelColor(x, y);
    }
  }
  return best;
}

// A box painted into a picture, with the rectangles of each item's parts.
struct Painted {
  QImage image;
  // The row is not checked, so it must be one that Paint saw in the box.
  QRect Text(int row) const { return texts[row]; }
  QRect Check(int row) const { return checks[row]; }
  std::vector<QRect> texts, checks;
};

Painted Paint(CheckListBoxBase& box) {
  Painted p;
  // The layout is brought up to date first, because the item rectangles read below come from it.
  box.doItemsLayout();
  // The viewport is grabbed, not the whole box, so that the image shares its coordinates with
  // visualItemRect. With the box's frame included, each rectangle would be off by the frame's
  // width.
  p.image = box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The box must use a CheckListItemDelegate: for another delegate the cast gives null, and the
  // calls below need a real one.
  auto* delegate = qobject_cast<CheckListItemDelegate*>(box.itemDelegate());
  for (int i = 0; i < box.count(); ++i) {
    QStyleOptionViewItem option;
    option.initFrom(&box);
    option.widget = &box;
    option.rect = box.visualItemRect(box.item(i));
    const QModelIndex index = box.model()->index(i, 0);
    p.texts.push_back(delegate->TextRect(option, index));
    p.checks.push_back(delegate->CheckRect(option, index));
  }
  return p;
}

// Only the addresses of these two matter. They serve as the identities of two layers, and their
// values are not read.
int layerA = 0, layerB = 0;

std::unique_ptr<CheckListBox> MakeLayerList() {
  auto box = std::make_unique<CheckListBox>();
  box->setSelectionMode(QAbstractItemView::MultiSelection);
  box->resize(260, 120);
  // The three items share one text, so a difference in ink between rows comes from how they are
  // drawn and not from their letters. The third gets no data.
  box->AddString("Layer", &layerA);
  box->AddString("Layer", &layerB);
  box->AddString("Layer");
  box->SetCheck(2, true);
  return box;
}

}  // namespace

TEST(CheckListBox, EditLayerBoldInEveryStateAndTextColours) {
  const void* editLayer = &layerA;
  // The source captures editLayer by reference, so assigning to the variable later changes the
  // edit layer without setting a new source.
  auto source = vntest::ScopedSet(CheckListBox::SetEditLayerSource, [&editLayer] { return editLayer; });
  struct Case {
    const char* name;
    bool selected, disabled;
    QPalette::ColorGroup inkGroup;
    QPalette::ColorRole ink, back;
  };
  const Case cases[] = {
      {"plain", false, false, QPalette::Active, QPalette::Text, QPalette::Base},
      {"selected", true, false, QPalette::Active, QPalette::HighlightedText, QPalette::Highlight},
      {"disabled", false, true, QPalette::Disabled, QPalette::Text, QPalette::Base},
      {"disabled and selected", true, true, QPalette::Disabled, QPalette::Text, QPalette::Highlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round ended with layer B as the edit layer.
    editLayer = &layerA;
    auto box = MakeLayerList();
    for (int i = 0; i < 3; ++i) {
      box->item(i)->setSelected(c.selected);
      box->Enable(i, !c.disabled);
    }
    const QPalette pal = box->palette();
    // The background is taken from the active group even for disabled items; only the ink colour
    // changes to the disabled group.
    const QColor back = pal.color(QPalette::Active, c.back);
    const QColor ink = pal.color(c.inkGroup, c.ink);
    Painted p = Paint(*box);
    for (int row = 0; row < 2; ++row) {
      const QRect t = p.Text(row);
      EXPECT_EQ(p.image.pixelColor(t.right() - 1, t.top() + 1), back) << "row " << row;
      EXPECT_LE(Distance(StrongestInk(p.image, t, back), ink), 8) << "row " << row;
    }
    const int boldInk = InkIn(p.image, p.Text(0), back);
    const int plainInk = InkIn(p.image, p.Text(1), back);
    // Bold has to add more than a tenth: with 200 plain pixels, at least 221 are needed.
    EXPECT_GT(boldInk, plainInk + plainInk / 10) << "the edit layer's item is bold";

    // An item without data: its check box and nothing else, not even the highlight.
    const QColor base = pal.color(QPalette::Active, QPalette::Base);
    // Measured against the plain base colour even in the selected cases, so a highlight painted
    // behind this item would show up as ink.
    EXPECT_EQ(InkIn(p.image, p.Text(2), base), 0);
    EXPECT_GT(InkIn(p.image, p.Check(2), base), 0);

    // Another edit layer: the bold moves at the next repaint.
    editLayer = &layerB;
    box->viewport()->update();
    p = Paint(*box);
    EXPECT_GT(InkIn(p.image, p.Text(1), back), InkIn(p.image, p.Text(0), back) + plainInk / 10);
    // The texts are the same, so the second row in bold must give exactly the ink the first row
    // gave before.
    EXPECT_EQ(InkIn(p.image, p.Text(1), back), boldInk);
  }
}

TEST(CheckListBox, WithoutEditLayerNothingIsBoldAndTheSecondBoxDrawsAll) {
  // An empty source means that there is no edit layer, so the item holding layer A looks like its
  // neighbour.
  auto source = vntest::ScopedSet(CheckListBox::SetEditLayerSource, CheckListBox::EditLayerSource());
  auto box = MakeLayerList();
  Painted p = Paint(*box);
  const QColor base = box->palette().color(QPalette::Active, QPalette::Base);
  EXPECT_EQ(InkIn(p.image, p.Text(0), base), InkIn(p.image, p.Text(1), base));

  // The second kind draws an item without data and never bolds.
  auto bold = vntest::ScopedSet(CheckListBox::SetEditLayerSource,
                                CheckListBox::EditLayerSource([] { return static_cast<const void*>(&layerA); }));
  CheckListBox2 two;
  two.resize(260, 120);
  two.AddString("Layer", &layerA);
  two.AddString("Layer");
  p = Paint(two);
  EXPECT_GT(InkIn(p.image, p.Text(1), base), 0);
  EXPECT_EQ(InkIn(p.image, p.Text(0), base), InkIn(p.image, p.Text(1), base));
}

TEST(CheckListBox, ListBoxOperations) {
  CheckListBox box;
  EXPECT_EQ(box.AddString("一"_sj, &layerA), 0);
  EXPECT_EQ(box.AddString("二"_sj), 1);
  EXPECT_EQ(box.GetText(0), "一"_sj);
  EXPECT_EQ(box.GetItemData(0), &layerA);
  EXPECT_EQ(box.GetItemData(1), nullptr);
  box.SetItemData(1, &layerB);
  EXPECT_EQ(box.GetItemData(1), &layerB);
  EXPECT_FALSE(box.GetCheck(0));
  box.SetCheck(0, true);
  EXPECT_TRUE(box.GetCheck(0));
  EXPECT_TRUE(box.IsEnabled(1));
  // Disabling takes away the user's check toggle but leaves the row selectable, so a disabled row
  // can still be picked.
  box.Enable(1, false);
  EXPECT_FALSE(box.IsEnabled(1));
  EXPECT_FALSE(box.item(1)->flags().testFlag(Qt::ItemIsUserCheckable)) << "its box no longer toggles";
  EXPECT_TRUE(box.item(1)->flags().testFlag(Qt::ItemIsSelectable));
  box.Enable(1, true);
  EXPECT_TRUE(box.item(1)->flags().testFlag(Qt::ItemIsUserCheckable));
  // The box has two rows. A row past the end gives null data and an empty text instead of an
  // error.
  EXPECT_EQ(box.GetItemData(5), nullptr);
  EXPECT_EQ(box.GetText(5), "");
}
