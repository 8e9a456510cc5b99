/*
 * Hands out the object that answers coordinate questions: the installed one, or a fallback that
 * returns false or zone 0 and leaves the caller's values untouched.
 */
#include "document/CoordUi.h"

namespace {

// Stands in while no window system answers: every question is cancelled.
class CancellingCoordUi final : public CoordUi {
 public:
  bool AskShpLatLon(const char*, int&, int&, bool, QWidget*) override { return false; }
  bool AskShpPlane(const char*, int&, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskCsvLatLon(const char*, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskCsvPlane(const char*, int&, int&, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskDmPlane(int&, int&, int&, QWidget*) override { return false; }
  bool AskDxfPlane(int&, int&, int&, int&, QWidget*) override { return false; }
  int AskFileZone(const char*, bool, bool&, QWidget*) override { return 0; }
  bool AskPosition(const char*, double&, double&, bool&, QWidget*) override { return false; }
  bool AskCoordForm(int&, QWidget*) override { return false; }
};

CancellingCoordUi g_cancellingCoordUi;
CoordUi* g_coordUi = nullptr;

}  // namespace

// Chosen anew on each call, so a reference kept across Install still names the former object.
CoordUi& CoordUi::Get() { return g_coordUi ? *g_coordUi : g_cancellingCoordUi; }

// Not owned: `ui` must outlive its installation, ended by null or another object.
void CoordUi::Install(CoordUi* ui) { g_coordUi = ui; }
