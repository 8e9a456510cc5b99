#pragma once
// The dialogs of the document's layer commands, which live above the document (gui/files): the new layer,
// the copy of the selection to a new layer, the split by attribute values, the move of the selection, the
// polygon conversions and the file conversions of datum and character code. The application installs them;
// with none installed every dialog counts as cancelled.
#include <string>

class CPuxDoc;
class PuxData;
class QWidget;

class FilesUi {
 public:
  // The name and the geometry kind of a new user layer (GEOM_POINT, GEOM_LINE, GEOM_POLYGON or GEOM_TEXT; 0
  // for a choice without one); true on OK.
  virtual bool AskNewLayer(CPuxDoc& doc, std::string& name, int& geometry, QWidget* parent) = 0;
  // The name of the layer a copy of the source's features goes to, with the source's own kind of data; false
  // when that kind is not offered or the dialog was cancelled.
  virtual bool AskCopyLayerName(CPuxDoc& doc, const PuxData& source, std::string& name, QWidget* parent) = 0;
  // The split of the edit layer by attribute values and the move of its selection to another layer; each
  // dialog does its work itself.
  virtual void RunLayerDivision(CPuxDoc& doc, QWidget* parent) = 0;
  virtual void RunLayerMove(CPuxDoc& doc, QWidget* parent) = 0;
  // The polygon layer to convert and the name of the layer made, under the conversion's caption; true on OK.
  virtual bool AskPolygonConversion(CPuxDoc& doc, const std::string& caption, PuxData*& input, std::string& name,
                                    QWidget* parent) = 0;
  // The file conversions of the datum and of the DBF character code, starting in `folder`, which comes back
  // as the user left it.
  virtual void RunDatumFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) = 0;
  virtual void RunCharCodeFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) = 0;

  // The installed one, or one that cancels everything; Install(nullptr) takes it away.
  static FilesUi& Get();
  static void Install(FilesUi* ui);

 protected:
  ~FilesUi() = default;
};
