// "他形式を編集レイヤに読み込み": the format chosen in the import menu opens the file dialog of its kind.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/imports/ImportsUi.h"

void CPuxDoc::OnImportOtherFormats() {
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int code = ImportsUi::Get().AskImportFormat(parent);
  if (code != 0) OpenFilesOfType(code);
}
