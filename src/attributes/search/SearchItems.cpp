/*
 * Supplies the attribute names for the text and numeric searches.
 */
#include "attributes/search/SearchItems.h"

#include "platform/Sjis.h"

std::vector<std::string> AttributeTextItemNames() {
  return {"タイトル"_sj, "登録日"_sj,         "登録者"_sj, "キーワード"_sj, "内容"_sj,
          "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj,   "更新日"_sj};
}

std::vector<std::string> AttributeNumberItemNames() {
  std::vector<std::string> names{"User ID"};
  // "User ID" takes place 0, so each text moves up by one: タイトル is 0 in the text list and 1 here.
  for (std::string& text : AttributeTextItemNames()) names.push_back(std::move(text));
  for (const char* name : {"表示色"_sj, "記号"_sj, "線種"_sj, "塗り"_sj, "境界線色"_sj, "境界線"_sj, "距離(m)"_sj,
                           "面積(m2)"_sj, "周長(m)"_sj}) {
    names.emplace_back(name);
  }
  return names;
}
