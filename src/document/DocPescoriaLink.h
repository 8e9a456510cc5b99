#pragma once
// The link with the external navigation application: started from the settings file in the user's config
// folder, polled on the view's link timer, its executable path set by command 33069; a request opens its
// work file and selects the matching features. A base of CPuxDoc (as DocPescoriaLink<CPuxDoc>, defined in
// files/PuxDocPescoria.cpp), so callers ask the document itself.
#include <string>

#include "document/PescoriaLinkState.h"

template <class Doc>
class DocPescoriaLink {
 public:
  void StartPescoriaLink();
  void PollPescoriaRequest();
  void OnPescoriaPathSetting();
  // The settings file of the link ("psa_AppLinkPescoria.ini" in the user's config folder).
  static std::string PescoriaSettingsPath();
  const PescoriaLinkState& PescoriaLink() const { return m_pescoria; }

 protected:
  DocPescoriaLink() = default;
  ~DocPescoriaLink() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }

  PescoriaLinkState m_pescoria;
};
