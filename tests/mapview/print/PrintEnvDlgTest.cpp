// The print settings dialog on a PDF application printer: the scale it chooses on opening, what it refuses,
// the page-number box, the preview's sheet and grid, the index map with its page-file question, and the
// print command going through it to the printed pages.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "PrintViewFixture.h"
#include "geodesy/TileMath.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"
#include "mapview/print/PrintEnvDlg.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/windows/FileDialog.h"

namespace printenvdlg {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kNumber = RGB(192, 0, 0);

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int PdfPageCount(const std::string& path) {
  const std::string text = FileText(path);
  int pages = 0;
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
    if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

// The application printer as A4 PDF at 600 dpi with a 5 mm border, restored afterwards.
struct PdfAppPrinter {
  PdfAppPrinter() : printer(AppPrinter::Get().Printer()), layout(printer.pageLayout()), dpi(printer.resolution()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    MeasurePrinter(printer, metrics);
  }
  ~PdfAppPrinter() {
    printer.setResolution(dpi);
    printer.setPageLayout(layout);
    printer.setOutputFileName(QString());
  }
  QPrinter& printer;
  QPageLayout layout;
  int dpi;
  PrinterMetrics metrics;
};

struct DialogFixture : PdfAppPrinter, vntest::PrintViewFixture {
  DialogFixture() : vntest::PrintViewFixture("/data/open.gen") {}

  // An area of 2.5 x 1.2 printable pages at 1:10,000 around 36 degrees north as the print area, the
  // margins at the printer's border; the settings in `mode` at 1:`scale`.
  PrintSettings& Settings(int mode, int scale) {
    double dx = 0.0, dy = 0.0;
    GetPrintDotsPerUnit(36.0, 10000, 600, dx, dy, false);
    PrintSettings& s = view->GetPrintSettings();
    s.area = MapRect{140.0, 36.0 - 0.6 * metrics.vertRes / dy, 140.0 + 2.5 * metrics.horzRes / dx,
                     36.0 + 0.6 * metrics.vertRes / dy};
    for (double& m : s.margins) m = 5.0;
    s.mode = mode;
    s.scale = scale;
    return s;
  }

  CBitmap areaPicture;
  CBitmap screenPicture;
};

// The dialog set up as it opens, then handed to `act`.
void WithDialog(DialogFixture& f, const std::function<void(CPrintEnvDlg&)>& act) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* dialog = dynamic_cast<CPrintEnvDlg*>(&d);
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
  CPrintEnvDlg dialog(*f.view, f.areaPicture, f.screenPicture);
  dialog.DoModal();
}

TEST(PrintEnvDlg, OpeningOverAHundredPagesTakesTheFirstListedScaleUnderTen) {
  struct Case {
    int mode;
    int scale;
    int expected;  // 2.5 x 1.2 pages at 1:10,000: 300 pages at 1:1,000, 50 at 1:2,500, 15 at 1:5,000
  };
  for (const Case& c : {Case{OnePage, 1000, 10000}, Case{AtScale, 1000, 10000}, Case{AtScale, 2500, 2500}}) {
    SCOPED_TRACE(c.scale);
    DialogFixture f;
    PrintSettings& s = f.Settings(c.mode, c.scale);
    WithDialog(f, [&](CPrintEnvDlg& d) {
      EXPECT_EQ(d.m_scale, c.expected);
      EXPECT_EQ(d.IsDlgButtonChecked(CPrintEnvDlg::IDC_ONE_PAGE + c.mode), true);
    });
    EXPECT_EQ(s.scale, c.expected);
    EXPECT_EQ(s.mode, c.mode);
  }
}

TEST(PrintEnvDlg, ScaleAndMarginsAreCheckedInOrder) {
  DialogFixture f;
  f.Settings(OnePage, 10000);
  int paperWidth = 0, paperHeight = 0;
  f.view->GetPrinterPaperSizeMm(paperWidth, paperHeight);
  ASSERT_GT(paperHeight, 100);
  const std::string tooTall = std::to_string(paperHeight - 50 - 10);
  const std::string tooWide = std::to_string(paperWidth - 50 - 10);
  struct Case {
    const char* scale;
    std::string top, bottom, left, right;
    const char* message;  // UTF-8; empty when the input passes
    int scaleTaken;
  };
  const Case cases[] = {
      {"100", "5", "5", "5", "5", "", 100},
      {"400,000,000", "5", "5", "5", "5", "", 400000000},
      {"99", "5", "5", "5", "5", "縮尺は100以上で指定して下さい。", 0},
      {"400,000,001", "5", "5", "5", "5", "縮尺は400,000,000以下で指定して下さい。", 0},
      {"25,000", "-1", "5", "5", "5", "余白は 0 以上で指定して下さい。", 0},
      {"25,000", "10", tooTall, "5", "5", "上下余白が用紙サイズに対して大きすぎます。", 0},
      {"25,000", "10", std::to_string(paperHeight - 50 - 11), "5", "5", "", 25000},
      {"25,000", "5", "5", "10", tooWide, "左右余白が用紙サイズに対して大きすぎます。", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale + std::string(" ") + c.bottom);
    WithDialog(f, [&](CPrintEnvDlg& d) {
      vntest::ScopedMessageBoxes boxes;
      d.SetDlgItemText(CPrintEnvDlg::IDC_SCALE, c.scale);
      d.SetDlgItemText(CPrintEnvDlg::IDC_TOP, c.top);
      d.SetDlgItemText(CPrintEnvDlg::IDC_BOTTOM, c.bottom);
      d.SetDlgItemText(CPrintEnvDlg::IDC_LEFT, c.left);
      d.SetDlgItemText(CPrintEnvDlg::IDC_RIGHT, c.right);
      const bool passed = d.ValidateInput();
      EXPECT_EQ(passed, *c.message == '\0');
      if (passed) {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(d.m_scale, c.scaleTaken);
      } else {
        EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
        // A refused scale shows the kept one again.
        if (std::string(c.scale) != "25,000") {
          EXPECT_EQ(d.GetDlgItemText(CPrintEnvDlg::IDC_SCALE), "10,000");
        }
      }
    });
  }
}

TEST(PrintEnvDlg, PageNumbersMarginsAndTheCommandsItClosesWith) {
  DialogFixture f;
  PrintSettings& s = f.Settings(AtScale, 10000);
  s.pageNumbers = 1;
  for (double& m : s.margins) m = 0.0;
  WithDialog(f, [&](CPrintEnvDlg& d) {
    // Unchecked on every opening; margins below the printer's border are raised to it.
    EXPECT_FALSE(d.IsDlgButtonChecked(CPrintEnvDlg::IDC_PAGE_NUMBERS));
    EXPECT_TRUE(d.IsDlgItemEnabled(CPrintEnvDlg::IDC_PAGE_NUMBERS));
    EXPECT_EQ(d.GetDlgItemText(CPrintEnvDlg::IDC_TOP), "5.0");
    EXPECT_EQ(d.GetDlgItemText(CPrintEnvDlg::IDC_PAGES), vn::Utf8ToSjis("印刷ページ数： 6"));
    d.CheckDlgButton(CPrintEnvDlg::IDC_PAGE_NUMBERS, true);
    d.UpdatePageInfo();
    EXPECT_EQ(s.pageNumbers, 1);
    // One page at scale: the box is cleared and disabled.
    d.SetDlgItemText(CPrintEnvDlg::IDC_SCALE, "1,000,000");
    d.ValidateInput();
    d.UpdatePageInfo();
    EXPECT_EQ(d.GetDlgItemText(CPrintEnvDlg::IDC_PAGES), vn::Utf8ToSjis("印刷ページ数： 1"));
    EXPECT_FALSE(d.IsDlgButtonChecked(CPrintEnvDlg::IDC_PAGE_NUMBERS));
    EXPECT_FALSE(d.IsDlgItemEnabled(CPrintEnvDlg::IDC_PAGE_NUMBERS));
    // Other modes: one page, no scale, no index map.
    d.CheckDlgButton(CPrintEnvDlg::IDC_ONE_PAGE, true);
    d.UpdatePageInfo();
    EXPECT_FALSE(d.IsDlgItemEnabled(CPrintEnvDlg::IDC_SCALE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CPrintEnvDlg::IDC_INDEX_MAP));
    EXPECT_EQ(s.mode, OnePage);
    d.ClickButton(CPrintEnvDlg::IDC_PRINT_PREVIEW);
  });
  EXPECT_EQ(s.scale, 1000000);
  EXPECT_NEAR(s.margins[0], 5.0, 0.1);

  struct Case {
    int button;
    int command;
  };
  for (const Case& c : {Case{vn::IDOK, CPrintEnvDlg::kPrintCommand},
                        Case{CPrintEnvDlg::IDC_PRINT_PREVIEW, CPrintEnvDlg::kPrintPreviewCommand},
                        Case{vn::IDCANCEL, 0}}) {
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { d.ClickButton(c.button); });
    CPrintEnvDlg dialog(*f.view, f.areaPicture, f.screenPicture);
    EXPECT_EQ(dialog.DoModal(), c.command ? vn::IDOK : vn::IDCANCEL);
    EXPECT_EQ(dialog.ChosenCommand(), c.command);
  }
}

TEST(PrintEnvDlg, ThePreviewDrawsTheSheetWithItsPageGrid) {
  DialogFixture f;
  f.Settings(AtScale, 10000);
  ASSERT_TRUE(f.areaPicture.CreateColor(250, 120));
  {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&f.areaPicture);
    dc.FillSolidRect(RECT{0, 0, 250, 120}, RGB(0, 0, 255));
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  WithDialog(f, [&](CPrintEnvDlg& d) {
    // A4 pages 3 x 2: the sheet is wider than high and fills the frame's width less 2 px a side.
    vntest::Canvas canvas(404, 404, RGB(128, 128, 128));
    d.DrawPreview(&canvas.dc, canvas.All());
    const RECT sheet = canvas.InkBox();
    const int sw = 400;
    EXPECT_EQ(canvas.Pixel(2, 202), kRed);  // the left edge of the sheet is the first grid line
    for (int i = 0; i <= 3; ++i) {
      const int x = 2 + RoundHalfAwayFromZero(i * (sw - 1) / 3.0);
      EXPECT_EQ(canvas.Pixel(x, 202), kRed) << "column line " << i;
    }
    EXPECT_GT(canvas.Count(RGB(0, 0, 255)), 0);  // the picture at the sheet's top-left
    EXPECT_EQ(canvas.Pixel(4, sheet.top + 4), RGB(0, 0, 255));
    EXPECT_GT(canvas.Count(kNumber), 0);
    // 200 pages or more: the grid without numbers.
    d.SetDlgItemText(CPrintEnvDlg::IDC_SCALE, "1,000");
    ASSERT_TRUE(d.ValidateInput());
    canvas.Fill(RGB(128, 128, 128));
    d.DrawPreview(&canvas.dc, canvas.All());
    EXPECT_GT(canvas.Count(kRed), 0);
    EXPECT_EQ(canvas.Count(kNumber), 0);
    // One page in another mode: the picture centred on the sheet, no grid.
    d.CheckDlgButton(CPrintEnvDlg::IDC_ONE_PAGE, true);
    d.UpdatePageInfo();
    canvas.Fill(RGB(128, 128, 128));
    d.DrawPreview(&canvas.dc, canvas.All());
    EXPECT_EQ(canvas.Count(kRed), 0);
    int left = 404, right = 0;
    for (const auto& [x, y] : canvas.PixelsOf(RGB(0, 0, 255))) {
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
    EXPECT_NEAR((left + right) / 2.0, 202, 2);
  });
}

TEST(PrintEnvDlg, TheIndexMapAsksForThePageFileAndGuardsItsFiles) {
  DialogFixture f;
  PrintSettings& s = f.Settings(AtScale, 10000);
  vntest::TempDir dir;
  const std::string existingCsv = dir.Write("pages.csv", "old\r\n");
  WithDialog(f, [&](CPrintEnvDlg& d) {
    CBitmap index;
    ASSERT_TRUE(d.BuildIndexImage(index));
    // 3 x 2 A4 pages, 600 x 574 mm: limited by the height of 1,696 px, plus the border.
    EXPECT_EQ(index.Height(), 1696 + 32);
    EXPECT_NEAR(index.Width(), 1696.0 * 600 / 574 + 32, 3);

    vntest::ScopedFileDialogs files;
    vntest::ScopedMessageBoxes boxes;
    files.Answer({dir.Path() + "index.png"}, 3);
    boxes.Answer(vn::IDYES);  // the page file too
    files.Answer({"/data/open.gen"});  // an open user layer: refused
    boxes.Answer(vn::IDOK);
    files.Answer({"/data/OPEN.GEN"});  // whatever the case: refused
    boxes.Answer(vn::IDOK);
    files.Answer({dir.Path() + "pages.gen"});  // the ".csv" beside it exists: asked, No
    boxes.Answer(vn::IDNO);
    files.Answer({dir.Path() + "pages.gen"});  // asked again, Yes
    boxes.Answer(vn::IDYES);
    d.OnIndexMap();
    ASSERT_EQ(files.Requests().size(), 5u);  // the page file's dialog answered four times
    EXPECT_EQ(files.Requests()[1].defaultExt, "gen");
    ASSERT_EQ(boxes.Boxes().size(), 5u);
    EXPECT_EQ(boxes.Boxes()[0].text, vn::Utf8ToSjis("インデックス図のGenファイルも作成しますか？\n\nGenファイルは印刷実行後に作成されます。"));
    EXPECT_NE(boxes.Boxes()[1].text.find("/data/open.gen"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[2].text.find("/data/open.gen"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[3].text.find(existingCsv), std::string::npos);
    EXPECT_EQ(s.pageFilePath, dir.Path() + "pages.gen");
  });
  EXPECT_EQ(FileText(existingCsv), "old\r\n");  // written only when printing ends
  // A picture that cannot be written is reported, and the page file is not asked for.
  s.pageFilePath.clear();
  WithDialog(f, [&](CPrintEnvDlg& d) {
    vntest::ScopedFileDialogs files;
    vntest::ScopedMessageBoxes boxes;
    files.Answer({"/nonexistent-folder/index.png"}, 3);
    d.OnIndexMap();
    EXPECT_EQ(files.Requests().size(), 1u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("/nonexistent-folder/index.png"), std::string::npos);
  });
  EXPECT_TRUE(s.pageFilePath.empty());
  EXPECT_EQ(FileText(dir.Path() + "index.png").compare(1, 3, "PNG"), 0);
}

TEST(PrintEnvDlg, ThePrintCommandGoesThroughTheDialogToThePrinter) {
  DialogFixture f;
  PrintSettings& s = f.Settings(OnePage, 10000);
  vntest::TempDir dir;
  const std::string pdf = dir.Path() + "out.pdf";
  int dialogs = 0, previews = 0;
  const auto keepPrint = vntest::ScopedSet(SetPrintDialogHook, [&](QPrinter& p) {
    p.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
  const auto keepPreview = vntest::ScopedSet(
      SetPrintPreviewHook, [&](QPrinter&, const std::function<void(QPrinter*)>&) { ++previews; });
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++dialogs;
    d.CheckDlgButton(CPrintEnvDlg::IDC_AT_SCALE, true);
    d.ClickButton(CPrintEnvDlg::IDC_AT_SCALE);
    d.ClickButton(dialogs == 1 ? int(CPrintEnvDlg::IDC_PRINT_PREVIEW) : int(vn::IDOK));
  });
  f.view->OnPrintSettings();
  EXPECT_EQ(previews, 1);
  f.view->OnPrintSettings();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(s.mode, AtScale);
  EXPECT_EQ(PdfPageCount(pdf), 6);
}

TEST(PrintEnvDlg, TheAreaPictureIsTheAreaAsDrawnAndNeverHuge) {
  struct Case {
    const char* name;
    MapRect area;
    int width;  // -1: as on the screen
    int height;  // 0: not checked
  };
  const Case cases[] = {
      {"no area: the client area", MapRect{}, 300, 200},
      {"an area inside the view", MapRect{139.5, 35.5, 140.5, 36.5}, -1, 0},
      {"an area 80 degrees wide: drawn smaller", MapRect{100.0, 0.0, 180.0, 60.0}, 2400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogFixture f;
    f.view->GetPrintSettings().area = c.area;
    f.view->grab();  // the map cache, as a paint makes it
    CBitmap picture;
    f.view->MakePrintAreaPicture(picture);
    ASSERT_TRUE(picture.IsCreated());
    RECT onScreen{0, 0, 300, 200};
    if (c.area.xmax > c.area.xmin) {
      ASSERT_TRUE(f.view->GetTrack()->MapRectToDevice(c.area, onScreen));
    }
    if (c.width < 0) {
      EXPECT_GT(onScreen.right - onScreen.left, 20);
      EXPECT_LT(onScreen.right - onScreen.left, 300);
    } else if (c.width == 2400) {
      EXPECT_GT(onScreen.right - onScreen.left, 2400) << "the area is larger than the picture may be";
    }
    EXPECT_NEAR(picture.Width(), c.width < 0 ? onScreen.right - onScreen.left : c.width, 2);
    if (c.height) {
      EXPECT_EQ(picture.Height(), c.height);
    }
    vntest::Canvas canvas(picture.Width(), picture.Height());
    CDC source;
    source.CreateCompatibleDC();
    source.SelectObject(&picture);
    canvas.dc.BitBlt(0, 0, picture.Width(), picture.Height(), &source, 0, 0, SRCCOPY);
    source.SelectObject(static_cast<CBitmap*>(nullptr));
    EXPECT_GT(canvas.Count(RGB(0, 0, 255)), 0) << "the layer is drawn";
  }
}

}  // namespace printenvdlg
