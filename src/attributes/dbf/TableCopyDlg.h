#pragma once
// The mapping dialogs that copy between a user layer's attribute items and its attached table: joined CSV
// columns into attributes, DBF fields into attributes, attributes (and the measured length, area and
// perimeter) into DBF fields. The user pairs each target with a source; OK copies for every live feature.
#include <string>
#include <vector>

#include "gui/imports/ImportMapping.h"
#include "platform/windows/Dialog.h"

class Gen;
class GenEx;

class CTableCopyDlg : public vn::CDialog, public importmap::ListIds {
 public:
  ~CTableCopyDlg() override;

  // "<<  設定" and "解除" with the rows selected in the lists.
  void OnSet();
  void OnClear();
  // "前へ" (-1) and "次へ" (1).
  void Step(int delta);
  // The 1-based source of each target, 0 for none.
  const std::vector<int>& Pairing() const { return m_pairing; }
  int CurrentRecord() const { return m_record; }

 protected:
  struct Texts {
    int idd;
    const char* caption;         // the caption's text before the path (if any)
    const char* targetTitle;     // the heading above the target list
    const char* sourceTitle;     // the label above the source list
    const char* noTarget;        // a set or clear without a target row
    const char* noSource;        // a set without a source row
    const char* noPairing;       // OK without any pairing
    bool browse;                 // records to step through
  };
  CTableCopyDlg(const Texts& texts, QWidget* parent);

  // Target names in order.
  virtual std::vector<std::string> Targets() const = 0;
  // The source texts of record r (0-based; a single record when there is no browsing).
  virtual std::vector<std::string> Record(int r) const = 0;
  virtual int RecordCount() const { return 1; }
  // The copy with 0-based sources, -1 for a target left out.
  virtual void Copy(const std::vector<int>& sources) = 0;
  virtual std::string CaptionPath() const { return std::string(); }

  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillTargets();
  void FillRecord();

  Texts m_texts;
  std::vector<int> m_pairing;
  int m_record = 0;
  importmap::Lists m_lists;
};

class CCsvToAtrDlg : public CTableCopyDlg {
 public:
  CCsvToAtrDlg(Gen& layer, QWidget* parent = nullptr);

 protected:
  std::vector<std::string> Targets() const override;
  std::vector<std::string> Record(int r) const override;
  int RecordCount() const override;
  void Copy(const std::vector<int>& sources) override;
  std::string CaptionPath() const override;

 private:
  Gen& m_layer;
};

class CDbfToAtrDlg : public CTableCopyDlg {
 public:
  CDbfToAtrDlg(GenEx& layer, QWidget* parent = nullptr);

 protected:
  std::vector<std::string> Targets() const override;
  std::vector<std::string> Record(int r) const override;
  int RecordCount() const override;
  void Copy(const std::vector<int>& sources) override;
  std::string CaptionPath() const override;

 private:
  GenEx& m_layer;
};

class CAtrToDbfDlg : public CTableCopyDlg {
 public:
  CAtrToDbfDlg(GenEx& layer, QWidget* parent = nullptr);

 protected:
  std::vector<std::string> Targets() const override;
  std::vector<std::string> Record(int r) const override;
  void Copy(const std::vector<int>& sources) override;

 private:
  GenEx& m_layer;
};

// The attribute items a copy into attributes offers, by geometry kind (points for any kind but lines and
// polygons).
std::vector<std::string> AttributeCopyTargets(int geometry);
// The attribute sources a copy into the DBF offers: the nine texts, then "距離" for lines, or "面積(m2)" and
// "周長(m)" for any kind but points and lines.
std::vector<std::string> AttributeCopySources(int geometry);
