#pragma once
// Options of the KML and KMZ exports, one record owned by the document for the whole run (not saved).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class Dbase;

struct KmlExportOptions {
  std::uint8_t kmz = 0;          // 0 KML, 1 KMZ
  int nameSource = 0;            // with a dBase table: 0 the table, 1 the attribute texts
  int nameItem = 0;
  // Description items タイトル, 登録日, 登録者, キーワード, 内容, 備考, 更新日: bit 0 shown, bit 1 bold.
  int itemFlags[7] = {0, 0, 0, 3, 1, 0, 0};
  int mapLink = 1;
  COLORREF labelColor = 0xFFFFFF;
  double labelScale = 1.0;
  double iconScale = 1.0;
  int imageMax = 240;
  int tableWidth = 300;
  std::string documentName;      // CP932, at most 259 bytes
  std::vector<int> dbfFields;
  Dbase* dbfTable = nullptr;     // not owned
};
