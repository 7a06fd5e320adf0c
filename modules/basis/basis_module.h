#pragma once
// The basis module's side of the module interface: what its entry points answer, over its objects and
// its profile builder. The entry points themselves (entry_points.cpp) only guard and forward, so that
// tests drive the same work without loading the plug-in.

#include "common/arrays/byte_buffer.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "common/fuzzy/person_info.h"
#include "framework/types.h"
#include "modules/basis/basis_display.h"
#include "modules/basis/basis_esser.h"
#include "modules/basis/object_container.h"

class CBasisModule {
 public:
  CBasisModule() : esser_(container_), display_(container_) {}

  GMOInfoRecord* GetInfoBlock(const char* folder);
  LONG IsOKWith(void* handle, CKDPersonInfo* person, GMOKey* key);
  LONG ModifyKey(void* handle, CKDPersonInfo* person, GMOKey* key);
  INT_PTR Esser(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile);
  LONG GetHelpID(void* handle) const;
  char* GetDisplay(void* handle, CKDPersonInfo* subject, void* data, LONG mode) {
    return display_.GetDisplay(handle, subject, data, mode);
  }
  CBasisDisplay& Display() { return display_; }
  CBasisEsser& ProfileBuilder() { return esser_; }

  CObjectContainer& Container() { return container_; }

 private:
  CObjectContainer container_;
  CBasisEsser esser_;
  CBasisDisplay display_;
};
