#pragma once
// The caption of the document's search windows: the search's name, then two blanks and the edit layer's
// name when there is one.
#include "platform/windows/Dialog.h"

class CPuxDoc;

void SetSearchCaption(vn::CDialog& dialog, const CPuxDoc* doc, const char* name);
