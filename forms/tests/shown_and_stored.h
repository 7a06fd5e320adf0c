#pragma once
// What several form tests read of the nutrient display and write as a client's stored plan.

#include <string>

#include "brunok/plans.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/velmo_main.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "gui_controls/control_messages.h"
#include "window/window_model.h"

// The display's title and the first line of its nutrient list (1044), joined by "|".
inline std::string DisplayTitleAndFirstLine(HWND display) {
  CString caption;
  CWnd::FromHandle(display)->GetWindowText(caption);
  const HWND list = ::GetDlgItem(display, 1044);
  std::string first;
  if (::SendMessage(list, LB_GETCOUNT, 0, 0) > 0) {
    first.resize(static_cast<std::size_t>(::SendMessage(list, LB_GETTEXTLEN, 0, 0)));
    ::SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first.data()));
  }
  return caption.str() + "|" + first;
}

// Stores a plan of the one item in the client's session, as the plan module saves it; 1 when written.
inline LONG StorePlanOf(const CFK& client, const CFK& item) {
  CVelmoMain plan;
  plan.AppendChain(new CPlanFoodItem(item));
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << static_cast<const CObject*>(&plan);
  ar.Close();
  CChunkBuffer buffer;
  buffer.Append(file.Bytes().data(), static_cast<DWORD>(file.Bytes().size()));
  CPlanHeader header;
  StoredPlanWrite write(&header, &client);
  return write.Write(&buffer);
}
