#pragma once
// The make of a registry entry for a form whose constructor takes the parent, the placement and the view,
// menu and frame windows; nullptr when its window could not be made.

#include <memory>

#include "controls/form_dlg.h"
#include "registry/open_forms.h"

template <class Form>
CFormDlg* MakePlacedForm(const FormPlace& place) {
  auto form = std::make_unique<Form>(CWnd::FromHandle(place.parent), place.left, place.top, place.width, place.height,
                                     place.view, place.menu, place.frame);
  if (!form->GetSafeHwnd()) return nullptr;
  return form.release();
}
