/*
 * Names the items a layer can be classified by, lets the user pick one and asks for settings file
 * paths. An item is a pair: source 0 means the layer's own attributes, source 1 the joined table.
 * ChooseRankItem gives the installed chooser, or the built-in list when none is installed, a copy
 * of the current pair and writes the caller's pair only after an accepted choice.
 */
#include "attributes/rank/RankItemChoice.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

// Attribute items: UserID, nine texts and the derived style and measure items.
constexpr int kRankAttrColumns = 16;
constexpr const char* kRankFileFilterUtf8 = "色分け設定ファイル (*.txt)|*.txt||";

// Constructed on first use, so it is ready whatever the order of static initialisation.
RankItemChooser& RankItemChooserSlot() {
  static RankItemChooser chooser;
  return chooser;
}

}  // namespace

const char* RankItemName(const PuxData& layer, int source, int item) {
  if (item < 0) return nullptr;
  // Attribute names come from Gen layers; another layer type has none, so its source 0 adds
  // nothing to the list.
  if (source == 0) {
    if (const auto* gen = dynamic_cast<const Gen*>(&layer)) return gen->GetAttributeColumnName(item);
    return nullptr;
  }
  return layer.GetFieldName(source, item);
}

bool ChooseRankItemFromList(PuxData& layer, int& source, int& item, bool sameSource, QWidget* parent) {
  vn::CDialog picker(0, parent);
  picker.setWindowTitle(vn::ToQString("項目"_sj));
  auto* top = new QVBoxLayout(&picker);
  auto* list = new QListWidget(&picker);
  top->addWidget(list);
  // Runs parallel to the list rows: entry n holds the source and item of row n, so both must grow
  // together.
  std::vector<std::pair<int, int>> entries;
  const int sources = layer.GetJoinedRecordCount() > 0 ? 2 : 1;
  for (int s = 0; s < sources; ++s) {
    if (sameSource && s != source) continue;
    for (int i = 0; i < 4096; ++i) {
      const char* name = RankItemName(layer, s, i);
      if (!name) {
        // A missing name below 16 is a gap in the attributes and is stepped over; from 16 on, or
        // in the joined table, it marks the end.
        if (s == 0 && i < kRankAttrColumns) continue;  // lines have no item 13, points none from 12
        break;
      }
      if (s == source && i == item) list->setCurrentRow(list->count());
      entries.emplace_back(s, i);
      list->addItem(vn::ToQString(name));
    }
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
  top->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  picker.RegisterControl(1000, list);
  if (picker.DoModal() != vn::IDOK) return false;
  const int row = list->currentRow();
  // OK with no current row gives -1 and counts as Cancel.
  if (row < 0 || row >= static_cast<int>(entries.size())) return false;
  source = entries[static_cast<std::size_t>(row)].first;
  item = entries[static_cast<std::size_t>(row)].second;
  return true;
}

RankItemChooser SetRankItemChooser(RankItemChooser chooser) {
  RankItemChooser previous = std::move(RankItemChooserSlot());
  RankItemChooserSlot() = std::move(chooser);
  return previous;
}

bool ChooseRankItem(PuxData& layer, int& source, int& item, bool sameSource, QWidget* parent) {
  int s = source;
  int i = item;
  const RankItemChooser& chooser = RankItemChooserSlot();
  const bool chosen = chooser ? chooser(layer, s, i, parent) : ChooseRankItemFromList(layer, s, i, sameSource, parent);
  // An installed chooser is not told about sameSource, so its answer is checked here.
  if (!chosen || (sameSource && s != source)) return false;
  source = s;
  item = i;
  return true;
}

bool AskRankSettingsPath(bool save, std::string& path) {
  vn::FileDialogRequest request;
  request.mode = save ? vn::FileDialogRequest::kSave : vn::FileDialogRequest::kOpen;
  request.title = save ? "色分け設定ファイルの保存"_sj : "色分け設定ファイルの選択"_sj;
  request.filter = vn::Utf8ToSjis(kRankFileFilterUtf8);
  if (save) {
    request.defaultExt = "txt";
    request.overwritePrompt = true;
  }
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return false;
  path = chosen.paths.front();
  return true;
}
