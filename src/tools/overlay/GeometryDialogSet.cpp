/*
 * Runs the buffer, clip and dissolve dialogs modally and reports whether they ended with OK. The
 * dialogs hold the caller's parameters by reference, so nothing is copied back here.
 */
#include "tools/overlay/GeometryDialogSet.h"

#include "platform/MessageBox.h"

#include "tools/overlay/OrvBufferDlg.h"
#include "tools/overlay/OrvClipDlg.h"
#include "tools/overlay/OrvDissolveDlg.h"

bool GeometryDialogSet::AskBuffer(GeomOpParams& params) {
  COrvBufferDlg dlg(&m_doc, params, m_owner);
  return dlg.DoModal() == vn::IDOK;
}

bool GeometryDialogSet::AskClip(GeomOpParams& params) {
  COrvClipDlg dlg(&m_doc, params, m_owner);
  return dlg.DoModal() == vn::IDOK;
}

bool GeometryDialogSet::AskDissolve(GeomOpParams& params) {
  COrvDissolveDlg dlg(&m_doc, params, m_owner);
  return dlg.DoModal() == vn::IDOK;
}
