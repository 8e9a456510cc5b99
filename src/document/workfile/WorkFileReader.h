#pragma once
// One read of a work file into the document (CPuxDoc::ReadWorkFile): the reading state and the key handlers,
// one record at a time in file order.
#include <string>

#include "document/workfile/WorkFileReadState.h"

class CPuxDoc;
class PuxData;
class QWidget;

class WorkFileReader {
 public:
  explicit WorkFileReader(CPuxDoc& doc) : m_doc(doc) {}
  WorkFileReader(const WorkFileReader&) = delete;
  WorkFileReader& operator=(const WorkFileReader&) = delete;

  // Replaces the document's whole state by that of the work file at the absolute path; the results of
  // CPuxDoc::ReadWorkFile.
  int Read(const std::string& path);

 private:
  // One record, the file lines, and the key handlers.
  void ReadWorkFileRecord(std::string& record);
  void ReadWorkFileFileKey();
  // Whether the layer opened.
  bool OpenUserLayerFromWorkFile(int key, const std::string& path, int number);
  bool HasUserLayerReader(int key) const;
  void KeepUserLayerLine();
  bool KeepEditLayerLine();
  void PlaceKeptUserLayers();
  void OpenBackgroundFromWorkFile(int key, const std::string& path);
  bool ReadWindowKey();
  bool ReadSettingsKey();
  bool ReadVectorDisplayKey();
  bool ReadRasterDisplayKey();
  // The line of a tile set (its record read, applied and drawn) or of an elevation tint; false for a key of
  // another kind and before the records exist (background/PuxDocTileLayers.cpp).
  bool ReadTileSetLine();
  bool ReadFloatingWindowKey();
  void ReadCalloutKey();
  // A measuring callout line made into a callout of the layer's feature `record`; false when the view makes
  // none (the line is then kept).
  bool ReadMeasureCallout(PuxData* layer, int record);
  // A "ProfWnd" line made into a terrain-profile window of the feature (dropped when its profile cannot be
  // made); false without a view (the line is then kept).
  bool ReadProfileCallout(PuxData* layer, int record);
  void ReadChartOrClassKey(PuxData* layer);
  void ReadGenGroupKey();
  void ReadVectorGroupKey();
  void ReadRasterGroupKey();
  void ReadPendingKindKey(int kind, bool raster);
  // Opens the files a kind's lines named, or keeps those lines where they stood when none opened.
  void OpenPendingKindFiles(int kind, bool raster);
  // The waiting DM files, each with its line's zone and datum; true when any of them loaded.
  bool OpenPendingDmFiles(const std::vector<std::string>& paths);
  void FinishWorkFileRead();
  // The screen position of the main window's client origin, to which the line's rectangles are relative.
  POINT MainClientOrigin() const;

  CPuxDoc& m_doc;
  WorkFileReadState m_st;
};
