/*
 * Fetches a feature's attribute record, for targets on a Gen layer only.
 */
#include "document/windows/LeadTarget.h"

#include "userlayer/Gen.h"

GENATR* LeadTarget::GetAttributes() const {
  const Gen* gen = dynamic_cast<const Gen*>(layer);
  if (!gen || id < 1) return nullptr;
  return gen->GetAttribute(id);
}
