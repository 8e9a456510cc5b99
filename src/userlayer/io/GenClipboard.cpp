// Features through the clipboard: the binary image of the selection under the private format of the
// layer's geometry kind, one set of formats for Web-Mercator layers and one for all others, so that
// features paste only into a layer of the same kind and coordinate system.
#include <memory>

#include "layer/PuxUndo.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/ClipboardFormats.h"
#include "util/ShellUtil.h"

unsigned Gen::GetClipboardFormat() const {
  const bool mercator = GetCoordSystem() == COORD_MERCATOR;
  switch (m_nGeomType) {
    case GEOM_POINT: return GetClipFormat(mercator ? CLIP_GEN_PNT_MER : CLIP_GEN_PNT);
    case GEOM_LINE: return GetClipFormat(mercator ? CLIP_GEN_ARC_MER : CLIP_GEN_ARC);
    case GEOM_POLYGON: return GetClipFormat(mercator ? CLIP_GEN_POL_MER : CLIP_GEN_POL);
    case GEOM_TEXT: return GetClipFormat(mercator ? CLIP_GEN_TXT_MER : CLIP_GEN_TXT);
    default: return 0;
  }
}

bool Gen::CopyToClipboard() {
  std::unique_ptr<std::uint8_t[]> block;
  const int length = Serialize(block, nullptr, true);
  if (length <= 0) {
    vn::AfxMessageBox("コピーするデータがありません。"_sj, vn::MB_OK);
    return false;
  }
  const bool put = SetClipboardBytes(GetClipboardFormat(), static_cast<std::size_t>(length), block.get());
  block.reset();
  if (!put) {
    vn::AfxMessageBox("クリップボードへのコピーに失敗しました。"_sj, vn::MB_OK);
    return false;
  }
  return true;
}

int Gen::PasteFromClipboard(std::vector<MapRect>& rects) {
  const unsigned format = GetClipboardFormat();
  if (format == 0) return 0;
  std::vector<std::uint8_t> block;
  if (GetClipboardBytes(format, block) == 0) {
    vn::AfxMessageBox("クリップボードのデータ取得に失敗しました。"_sj, vn::MB_OK);
    return 0;
  }
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("貼り付け"_sj, true);
  const int added = Deserialize(block.data(), block.size(), &rects);
  if (added <= 0) return 0;
  RecomputeMeasures();
  BuildNodes();
  return added;
}
