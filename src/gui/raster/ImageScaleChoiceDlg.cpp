/*
 * Supplies the radio dialog with its title, the three choices in mode order and a two-line hint on
 * reopening it.
 */
#include "gui/raster/ImageScaleChoiceDlg.h"

#include "platform/Sjis.h"

CImageAspectDlg::CImageAspectDlg(int mode, QWidget* parent)
    : vn::CRadioChoiceDlg(IDD,
                          {"拡大・縮小"_sj,
                           {},
                           {"縦横比を固定"_sj, "幅を固定"_sj, "高さを固定"_sj},
                           {"Ctrlキーを押しながら右クリックすると、"_sj, "このダイアログを表示できます。"_sj}},
                          mode, parent) {}
