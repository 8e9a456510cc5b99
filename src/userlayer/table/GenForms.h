#pragma once
// The attribute forms that the adds of a user layer show for a new feature: a modal dialog given the layer,
// the record and its attribute record; on OK its StoreAttributes writes the form's values into both. The
// forms live with the attribute windows, above the user layer, which installs the factory that makes them
// (SetGenFormFactory); tests install their own. While no factory is installed an add goes ahead with the
// layer's defaults, as if the form had been confirmed unchanged.
#include <memory>

class Gen;
class GENATR;
struct GENARC;
struct GENPNT;
struct GENPOL;
struct GENTXT;

// A window-free handle on the form; the forms themselves are dialogs above the user layer.
class GenAttributeForm {
 public:
  virtual ~GenAttributeForm() = default;
  // Shows the form modally; true when it was closed with OK.
  virtual bool Run() = 0;
  // Writes the form's values into the record and the attribute record it was made with.
  virtual void StoreAttributes() = 0;
  // After OK: whether any value differs from the records. An edit stores and records only a changed form.
  virtual bool IsModified() const { return true; }
};

class GenFormFactory {
 public:
  virtual ~GenFormFactory() = default;
  // CPntFormDlg.
  virtual std::unique_ptr<GenAttributeForm> MakePointForm(Gen& layer, GENPNT& point, GENATR& attr) = 0;
  // CArcFormDlg for the standard attribute kind; CAttrFormDlg2 (road information) otherwise.
  virtual std::unique_ptr<GenAttributeForm> MakeLineForm(Gen& layer, GENARC& line, GENATR& attr) = 0;
  virtual std::unique_ptr<GenAttributeForm> MakeRoadLineForm(Gen& layer, GENARC& line, GENATR& attr) = 0;
  // CPolFormDlg.
  virtual std::unique_ptr<GenAttributeForm> MakePolygonForm(Gen& layer, GENPOL& polygon, GENATR& attr) = 0;
  // CAttrFormTxtDlg.
  virtual std::unique_ptr<GenAttributeForm> MakeTextForm(Gen& layer, GENTXT& text, GENATR& attr) = 0;
};

// Installs the factory (not owned; null removes it) and returns the previous one.
GenFormFactory* SetGenFormFactory(GenFormFactory* factory);
GenFormFactory* GetGenFormFactory();
