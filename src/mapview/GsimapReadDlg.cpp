/*
 * Asks for the folder, kind and zoom of saved map tiles and accepts them only when a matching tile
 * file is found there. The base dialog supplies the controls and the values; this class adds the
 * texts and the check.
 */
#include "mapview/GsimapReadDlg.h"

#include <string>

#include "platform/Sjis.h"
#include "tiles/TileDownloader.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

const char* GsimapKindName(int kind) { return GsiDownloadLayerId(kind); }

const char* GsimapKindExt(int kind) { return GsiDownloadExt(kind); }

CGsimapReadDlg::CGsimapReadDlg(const std::string& folder, int kind, int zoom, QWidget* parent)
    : CGsimapDlg(IDD, folder, kind, zoom, parent) {}

CGsimapReadDlg::~CGsimapReadDlg() = default;

const char* CGsimapReadDlg::Caption() const { return "地理院地図の読み込み"; }
const char* CGsimapReadDlg::FolderLabel() const { return "地理院地図のタイル画像がある親フォルダー"; }
const char* CGsimapReadDlg::PickerTitle() const { return "地理院地図のタイル画像がある親フォルダーの選択"; }

void CGsimapReadDlg::OnOK() {
  const int kind = TakeKind();
  // A negative kind ends the attempt with the dialog still open.
  if (kind < 0) return;
  const int zoom = TakeZoom();
  const std::string folder = GetDlgItemText(IDC_FOLDER);
  // Zoom 15 gives a path ending in "/15/", so tiles of other zoom levels do not count.
  const std::string tiles = AddBackslash(folder.c_str()) + GsimapKindName(kind) + "/" + std::to_string(zoom) + "/";
  // Tiles lie below the zoom's folder, one folder per column.
  constexpr int kAnyDepth = 64;
  if (!FolderHasFileWithExt(tiles.c_str(), GsimapKindExt(kind), kAnyDepth)) {
    ShowWarning("%s に地理院地図がありません"_sj, folder.c_str());
    return;
  }
  Store(folder, kind, zoom);
  vn::CDialog::OnOK();
}
