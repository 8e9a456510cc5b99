#pragma once
// The one drawer of every Digital Map 2500 layer (kind 13), created by the document when the view first
// updates, bound to no layer. Only its display record is here so far.
#include "view/PuxDraw.h"

// Switches of the display record, in record order (non-zero = on).
enum : int {
  KKD_CITY_BOUNDARY = 0,  // 市区町村界
  KKD_TOWN_BOUNDARY,      // 町丁目界
  KKD_BLOCK,              // 街区
  KKD_RAILWAY,            // 鉄道
  KKD_ROAD,               // 道路
  KKD_WATER,              // 水系
  KKD_PARK,               // 公園等
  KKD_PUBLIC_BUILDING,    // 公共建物
  KKD_CITY_NAME,          // 市区町村名
  KKD_TOWN_NAME,          // 町丁目名
  KKD_BLOCK_NUMBER,       // 街区符号
  KKD_RAILWAY_NAME,       // 路線名
  KKD_STATION_NAME,       // 駅名
  KKD_ROAD_NAME,          // 道路名
  KKD_WATER_NAME,         // 名称 (水系)
  KKD_PARK_NAME,          // 名称 (公園等)
  KKD_BUILDING_NAME,      // 名称 (公共建物)
  KKD_SHEET_FRAME,        // 図郭
  KKD_SHEET_NAME,         // 図名
  KKD_SWITCHES,
};

struct KkdDispInfo {
  int sw[KKD_SWITCHES];

  // Feature switches on, names, frame and sheet name off.
  KkdDispInfo();
  // Whether a name label that can lie anywhere on the map is on: the names of 市区町村, 町丁目, 路線, 駅,
  // 道路 and the three 名称 (not 街区符号, 図郭, 図名).
  bool AnyNamesOn() const;
  // Whether one of those name switches differs between the two records.
  static bool NamesDiffer(const KkdDispInfo& a, const KkdDispInfo& b);

  friend bool operator==(const KkdDispInfo&, const KkdDispInfo&) = default;
};

class KkdDraw : public PuxDraw {
 public:
  KkdDraw(CPuxView* view, PuxData* layer);
  ~KkdDraw() override;

  const KkdDispInfo& GetKkdSettings() const { return m_kkd; }
  void SetKkdSettings(const KkdDispInfo& settings) { m_kkd = settings; }
  bool AnyNamesOn() const { return m_kkd.AnyNamesOn(); }

 private:
  KkdDispInfo m_kkd;
};
