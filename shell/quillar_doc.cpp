/*
 * Registers CQuillarDoc so the document template can create it at run time.
 */
#include "quillar_doc.h"

IMPLEMENT_DYNCREATE(CQuillarDoc, CDocument)
