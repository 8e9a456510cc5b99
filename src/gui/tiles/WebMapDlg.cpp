/*
 * Supplies the radio dialog base with its texts, the service names in order of choice value.
 */
#include "gui/tiles/WebMapDlg.h"

#include "platform/Sjis.h"

CWebMapDlg::CWebMapDlg(int choice, QWidget* parent)
    : vn::CRadioChoiceDlg(IDD,
                          {"Web地図サービス"_sj, "Webサイト"_sj,
                           {"Googleマップ"_sj, "OpenStreetMap", "地理院地図"_sj}, {}},
                          choice, parent) {}
