#pragma once
// The numeric-input dialogs the document asks through (CPuxDoc::SetNumericInputDialogs): the rectangle's
// sides and the two steps of a coordinate list. The application installs one for the run.
#include "document/edit/NumericInputDialogs.h"

class QWidget;

class NumericInputDialogSet : public NumericInputDialogs {
 public:
  // `owner`: the window the dialogs belong to (the map view), or none.
  explicit NumericInputDialogSet(QWidget* owner = nullptr) : m_owner(owner) {}
  void SetOwner(QWidget* owner) { m_owner = owner; }

  bool AskRectangleSides(std::string& length, std::string& width) override;
  bool AskCoordinateCount(bool line, bool& plane, int& zone, std::string& countText) override;
  bool AskCoordinateList(bool line, bool plane, int count, std::vector<MapPoint>& points) override;

 private:
  QWidget* m_owner;
};
