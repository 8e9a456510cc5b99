/*
 * Describes the document's commands in one constant table and offers it as a whole or by single
 * id. A row ties a command number to its main-menu position, its text, its shortcut text and two
 * rule names. The rules are only named here: whoever builds or updates the menus takes the row and
 * evaluates its EnableRule and CheckRule against the current state. Nothing changes at run time,
 * so the returned pointers stay valid for the whole run and callers must not free them. A new
 * command therefore needs a row here, and a new kind of condition needs an enumerator in the
 * header first.
 */
#include "resources/DocCommandTable.h"

#include <iterator>

namespace res {
namespace {

// Top-level menu positions of the main menu.
enum : int { F = 0, E, A, V, S, L, C, R, B, O, X, T, W };
// Kept out of the enum because it is no position: its value is -1, which no menu can have. The
// letters above count up from F = 0, so C is 6, the same value as kDataMenuPosition in
// ResourceIds.h, and W is 12. Inserting a letter moves all later ones, so the order must follow
// the main menu and that constant must be changed with it.
constexpr int N = kNoMenu;

using ER = EnableRule;
using CR = CheckRule;

// Enable and check rules are independent: 33071 needs an open user layer to be enabled and is
// checked by AttributeList. Commands may share a rule, as 33028, 33029 and 33063 do with
// AnyPolygonLayer. The DBF rows 32871 to 32881 have no menu position although they stand beside
// the joined-CSV rows, and 32871 and 32863 even use the same two rules. The key column repeats
// what kAccelerators in BarTables.cpp binds, for example "Ctrl+F" for 33052, so a changed shortcut
// has to be edited in both tables. Ids must stay unique, because a lookup stops at the first
// match.
constexpr DocCommand kDocCommands[] = {
    {32771, F, "ワークファイルを開く", nullptr, ER::Always, CR::None},
    {32772, F, "ワークファイルを上書き保存", nullptr, ER::Always, CR::None},
    {32773, F, "ワークファイルを名前を付けて保存", nullptr, ER::Always, CR::None},
    {57600, F, "ユーザレイヤの新規作成(&N)", "Ctrl+N", ER::Always, CR::None},
    {57601, F, "ユーザレイヤを開く(&O)", "Ctrl+O", ER::Always, CR::None},
    {57602, F, "編集レイヤを閉じる(&C)", nullptr, ER::UserLayer, CR::None},
    {57603, F, "編集レイヤを上書き保存(&S)", "Ctrl+S", ER::UserLayerWritable, CR::None},
    {57604, F, "編集レイヤを名前を付けて保存(&A)", nullptr, ER::UserLayerWritable, CR::None},
    {32774, F, "他形式を編集レイヤに読み込み", nullptr, ER::Always, CR::None},
    {32775, F, "他形式で編集レイヤを書き出し", nullptr, ER::ExportableLayer, CR::None},
    {57643, E, "元に戻す(&U)", "Ctrl+Z", ER::Undo, CR::None},
    {57644, E, "やり直し(&R)", "Ctrl+Y", ER::Redo, CR::None},
    {33021, E, "新規レイヤにコピー", nullptr, ER::SelectionNoCustom, CR::None},
    {57634, E, "クリップボードにコピー(&C)", "Ctrl+C", ER::SelectionCopyable, CR::None},
    {57637, E, "貼り付け(&P)", "Ctrl+V", ER::Paste, CR::None},
    {32785, E, "追加（座標値入力）", nullptr, ER::WritableNotAnnotation, CR::None},
    {33073, E, "属性情報の一括変更", "C", ER::SelectionWritableNoCustom, CR::None},
    {32808, A, "座標値リスト表示", nullptr, ER::WritableLineOrPolygon, CR::CoordinateList},
    {32841, V, "表示項目の設定", nullptr, ER::Always, CR::LayerDisplayWindow},
    {33071, S, "属性情報のリスト表示", nullptr, ER::UserLayer, CR::AttributeList},
    {33072, S, "属性情報のカード表示", nullptr, ER::UserLayerNoCustom, CR::AttributeCard},
    {57642, S, "すべて選択(&A)", "Ctrl+A", ER::NotEmpty, CR::None},
    {32799, S, "選択反転", nullptr, ER::NotEmpty, CR::None},
    {32800, S, "選択解除", nullptr, ER::AnySelection, CR::None},
    {32801, S, "ロック", nullptr, ER::Selection, CR::None},
    {32802, S, "ロック解除（全レイヤ）", nullptr, ER::AnyLocked, CR::None},
    {33052, S, "文字列検索", "Ctrl+F", ER::UserLayerNoCustom, CR::StringSearch},
    {33054, S, "文字列検索（結合CSV）", nullptr, ER::JoinedTable, CR::JoinedStringSearch},
    {33053, S, "数値検索", nullptr, ER::NoCustomNotAnnotation, CR::NumericSearch},
    {33055, S, "数値検索（結合CSV）", nullptr, ER::JoinedTable, CR::JoinedNumericSearch},
    {33056, S, "カレンダー検索", nullptr, ER::StandardNotAnnotation, CR::CalendarSearch},
    {33057, S, "選択・検索した属性情報のリスト表示", nullptr, ER::Selection, CR::ResultList},
    {33058, S, "選択・検索した属性情報を保存", nullptr, ER::Selection, CR::None},
    {33026, L, "グループレイヤの設定", nullptr, ER::Groupable, CR::None},
    {33024, L, "スナップレイヤの設定", nullptr, ER::UserLayer, CR::SnapWindow},
    {33027, L, "読み取り専用レイヤの設定", nullptr, ER::UserLayer, CR::ReadOnlyWindow},
    {33022, L, "属性別にレイヤ振り分け", nullptr, ER::StandardNotAnnotation, CR::None},
    {33023, L, "選択データを別レイヤに移動", nullptr, ER::SelectionStandard, CR::None},
    {33028, L, "面レイヤを線レイヤに変換", nullptr, ER::AnyPolygonLayer, CR::None},
    {33029, L, "面レイヤを点レイヤに変換", nullptr, ER::AnyPolygonLayer, CR::None},
    {32861, C, "結合", nullptr, ER::StandardNotAnnotation, CR::None},
    {32862, C, "結合解除", nullptr, ER::JoinedTable, CR::None},
    {32863, C, "結合CSVのリスト表示", nullptr, ER::JoinedTable, CR::JoinedList},
    {32864, C, "結合CSVのカード表示", nullptr, ER::JoinedTable, CR::JoinedCard},
    {32865, C, "結合CSVの一括変更", nullptr, ER::JoinedWritableSelection, CR::None},
    {32866, C, "結合CSVを属性情報へ転記", nullptr, ER::JoinedWritableStandard, CR::None},
    {32867, C, "結合CSVを保存（選択・検索データ）", nullptr, ER::JoinedWritableSelection, CR::None},
    {32868, C, "結合CSVを保存（全データ）", nullptr, ER::JoinedWritable, CR::None},
    {32871, N, "DBFのリスト表示", nullptr, ER::JoinedTable, CR::JoinedList},
    {32872, N, "DBFのカード表示", nullptr, ER::JoinedTable, CR::JoinedCard},
    {32873, N, "DBFのフィールド演算（数値）", nullptr, ER::DbfWritable, CR::None},
    {32874, N, "DBFのフィールド演算（文字列）", nullptr, ER::DbfWritable, CR::None},
    {32875, N, "DBFの一括変更", nullptr, ER::JoinedWritableSelection, CR::None},
    {32876, N, "DBFを属性情報へ転記", nullptr, ER::JoinedWritableStandard, CR::None},
    {32877, N, "属性情報をDBFへ転記", nullptr, ER::UserLayerWritable, CR::None},
    {32878, N, "DBFのフィールド定義", nullptr, ER::DbfWritable, CR::None},
    {32879, N, "CSVファイル書き出し", nullptr, ER::DbfSelection, CR::None},
    {32880, N, "CSVファイルを結合", nullptr, ER::DbfWritable, CR::None},
    {32881, N, "CSVファイルの結合解除", nullptr, ER::DbfCsvJoined, CR::None},
    {32891, R, "グラフ表示", nullptr, ER::StandardNotAnnotation, CR::ChartsShown},
    {32892, R, "グラフ表示解除", nullptr, ER::ChartsShown, CR::None},
    {32893, R, "色分け表示（クラス）", nullptr, ER::StandardNotAnnotation, CR::ClassBreaks},
    {32894, R, "色分け表示（個別値）", nullptr, ER::StandardNotAnnotation, CR::UniqueValues},
    {32895, R, "色分け表示解除", nullptr, ER::ClassificationShown, CR::None},
    {32896, R, "色分けを属性情報へ転記", nullptr, ER::ClassificationShown, CR::None},
    {33108, B, "タイル地図を開く（Webメルカトル）", nullptr, ER::Always, CR::None},
    {33109, B, "タイル地図を閉じる", nullptr, ER::TileSetShown, CR::None},
    {33101, B, "ベクタ地図を開く", nullptr, ER::Always, CR::None},
    {33102, B, "ベクタ地図を閉じる", nullptr, ER::BackgroundVectors, CR::None},
    {33103, B, "ラスタ地図を開く", nullptr, ER::Always, CR::None},
    {33104, B, "ラスタ地図を閉じる", nullptr, ER::BackgroundImages, CR::None},
    {33105, B, "標高メッシュを開く", nullptr, ER::Always, CR::None},
    {33106, B, "標高メッシュを閉じる", nullptr, ER::ElevationMeshes, CR::None},
    {33107, B, "背景地図を名前を付けて保存", nullptr, ER::SavableBackground, CR::None},
    {33048, O, "設定の保存", nullptr, ER::MovedImages, CR::None},
    {33011, X, "位置情報付きJPEGファイルを点データとして開く", nullptr, ER::NoLayerOrPlainPoints, CR::None},
    {33012, X, "位置を変更した位置情報付きJPEGファイルを保存", nullptr, ER::PlainPoints, CR::None},
    {33014, X, "位置情報付きJPEGファイルの新規作成", nullptr, ER::PlainPoints, CR::None},
    {33013, X, "位置情報付きJPEGファイルの編集", nullptr, ER::PlainPoints, CR::None},
    {32925, T, "情報ウィンドウ等の表示設定", nullptr, ER::Always, CR::None},
    {32926, T, "情報ウィンドウを全て開く", nullptr, ER::NotEmptyNoCustom, CR::None},
    {32927, T, "情報ウィンドウ・リストを全て閉じる", nullptr, ER::AnyCalloutOrAttributeWindow, CR::None},
    {32950, T, "タイトル作成・表示", nullptr, ER::Always, CR::TitleList},
    {32961, T, "凡例作成・表示", nullptr, ER::Always, CR::LegendList},
    {32991, T, "方位記号作成", nullptr, ER::Always, CR::None},
    {32996, T, "スケールバー作成", nullptr, ER::Always, CR::None},
    {33001, T, "リンクメニュー作成・表示", nullptr, ER::Always, CR::LinkMenuList},
    {33005, T, "計測の設定", nullptr, ER::Always, CR::None},
    {33061, T, "バッファ", nullptr, ER::UserLayerList, CR::None},
    {33062, T, "クリップ", nullptr, ER::TwoUserLayers, CR::None},
    {33063, T, "ディゾルブ", nullptr, ER::AnyPolygonLayer, CR::None},
    {33064, T, "測地系変換", nullptr, ER::Always, CR::None},
    {33065, T, "文字コード変換", nullptr, ER::Always, CR::None},
    // Inserted into the Tools menu by the frame while the linked program is watched.
    {33069, T, "Pescoriaのパス設定", nullptr, ER::NoRule, CR::None},
    {33091, W, "背景地図や各種データのダウンロード", nullptr, ER::Always, CR::DownloadWindow},
    {33025, N, "編集レイヤの選択", nullptr, ER::NoRule, CR::None},
    {33085, N, "検索", nullptr, ER::UserLayer, CR::None},
    {33086, N, "リスト・カード表示", nullptr, ER::UserLayer, CR::None},
    {33087, N, "色分け表示", nullptr, ER::NotAnnotationLayer, CR::None},
};

}  // namespace

// Gives the whole table for walking it in menu order. The count comes from the array itself, so
// added rows are included without further changes. Callers that build a menu have to pass over
// rows whose menu is kNoMenu, since these are mixed in with the others.
const DocCommand* DocCommands(std::size_t& count) {
  count = std::size(kDocCommands);
  return kDocCommands;
}

// A linear search, because the ids are grouped by menu and not sorted. FindDocCommand(57643)
// returns the undo row with menu 1 and key "Ctrl+Z". Null is an ordinary result: 57609 and 32781
// are buttons of the standard toolbar but have no row here, so a caller going through toolbar ids
// must test the pointer before using it.
const DocCommand* FindDocCommand(int id) {
  for (const DocCommand& c : kDocCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace res
