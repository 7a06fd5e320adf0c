// The drawing objects' handles: one registry of them, the stock objects, the calls that take any kind of
// object, and CGdiObject, which owns a handle. Each kind of object has its own file beside this one.

#include <cstring>
#include <unordered_map>

#include "gdi_handle.h"
#include "gui/system_metrics.h"

namespace gui {
namespace {

// At the end of the process the stand-ins go with the registry; their destructors must then find
// no registry to look into.
bool registry_gone = false;

struct HandleRegistry {
  std::unordered_map<GdiObjectHandle*, std::unique_ptr<GdiObjectHandle>> handles;
  // A destructor's body runs before the members are destroyed, so the flag is set by the time the
  // map lets its handles go.
  ~HandleRegistry() { registry_gone = true; }
};

std::unordered_map<GdiObjectHandle*, std::unique_ptr<GdiObjectHandle>>& Registry() {
  // Built on first use, so objects created during static initialisation already find a registry.
  static HandleRegistry registry;
  return registry.handles;
}

LOGFONT MakeLogFont(LONG height, LONG weight, const char* face) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = weight;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// Makes a new handle at each call; GetStockObject keeps the result so that each index has one
// handle.
HGDIOBJ MakeStock(int index) {
  auto solid_brush = [](COLORREF color) {
    HGDIOBJ h = NewHandle(OBJ_BRUSH);
    h->brush.lbColor = color;
    return h;
  };
  auto pen = [](UINT style, COLORREF color) {
    HGDIOBJ h = NewHandle(OBJ_PEN);
    h->pen.lopnStyle = style;
    h->pen.lopnWidth.x = 1;
    h->pen.lopnColor = color;
    return h;
  };
  auto font = [](const LOGFONT& logfont) {
    HGDIOBJ h = NewHandle(OBJ_FONT);
    h->font = logfont;
    return h;
  };
  HGDIOBJ h = nullptr;
  switch (index) {
    case WHITE_BRUSH:
      h = solid_brush(RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      h = solid_brush(RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      h = solid_brush(RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      h = solid_brush(RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      h = solid_brush(RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      h = NewHandle(OBJ_BRUSH);
      h->brush.lbStyle = BS_NULL;
      break;
    case WHITE_PEN:
      h = pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      h = pen(PS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      h = pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      // The three fixed-pitch indexes share this description but get a handle each.
      h = font(MakeLogFont(-13, FW_NORMAL, "Courier New"));
      break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      h = font(SystemLogFont());
      break;
    default:
      // Leaves before the stock mark is set, as there is no handle to mark.
      return nullptr;
  }
  // From here on FreeHandle refuses the handle, and Attach does not make anyone its owner.
  h->stock = true;
  return h;
}

}  // namespace

// The new handle has no owner. Until something attaches it, only DeleteObject or the end of the
// process frees it.
HGDIOBJ NewHandle(int kind) {
  auto handle = std::make_unique<GdiObjectHandle>();
  handle->kind = kind;
  HGDIOBJ raw = handle.get();
  Registry().emplace(raw, std::move(handle));
  return raw;
}

GdiObjectHandle* LiveHandle(HGDIOBJ handle) {
  if (!handle || registry_gone) return nullptr;
  // Only the address is compared; nothing is read through the pointer before it is found in the
  // map.
  return Registry().count(handle) ? handle : nullptr;
}

bool FreeHandle(HGDIOBJ handle) {
  if (registry_gone) return false;
  auto it = Registry().find(handle);
  if (it == Registry().end() || it->second->stock) return false;
  // Out of the registry first: the stand-in's destructor must find the handle gone.
  std::unique_ptr<GdiObjectHandle> doomed = std::move(it->second);
  Registry().erase(it);
  // The owner may outlive its handle, for instance when ::DeleteObject is called with it, and must
  // not keep the dead address.
  if (doomed->owner) doomed->owner->m_hObject = nullptr;
  doomed.reset();
  return true;
}

const LOGFONT& SystemLogFont() {
  static const LOGFONT font = MakeLogFont(-11, FW_NORMAL, "MS Sans Serif");
  return font;
}

}  // namespace gui

using gui::LiveHandle;
using gui::NewHandle;

HGDIOBJ GetStockObject(int index) {
  static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  // Made on first request. An index within the range but without a stock object here stays
  // nullptr.
  if (!stock[index]) stock[index] = gui::MakeStock(index);
  return stock[index];
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return FALSE;
  // Deleting a stock object succeeds without doing anything, so callers need not tell stock
  // handles apart.
  if (h->stock) return TRUE;
  return gui::FreeHandle(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  const GdiObjectHandle* h = LiveHandle(handle);
  return h ? static_cast<DWORD>(h->kind) : 0;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
  const GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return 0;
  // Without a buffer the answer is the size needed; a buffer that is too small gets nothing and
  // the result is 0, never part of a structure.
  auto copy = [&](const auto& value) {
    const int n = static_cast<int>(sizeof(value));
    if (!buffer) return n;
    if (size < n) return 0;
    std::memcpy(buffer, &value, sizeof(value));
    return n;
  };
  switch (h->kind) {
    case OBJ_PEN:
      return copy(h->pen);
    case OBJ_BRUSH:
      return copy(h->brush);
    case OBJ_FONT:
      return copy(h->font);
    case OBJ_BITMAP: {
      BITMAP bitmap;
      // The handle holds an image and no BITMAP, so the structure is filled in on demand.
      CBitmap::FromHandle(handle)->GetBitmap(&bitmap);
      return copy(bitmap);
    }
    default:
      return 0;
  }
}

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::~CGdiObject() {
  GdiObjectHandle* h = LiveHandle(m_hObject);
  if (h && h->owner == this) gui::FreeHandle(m_hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return nullptr;
  if (h->owner) return h->owner;
  if (!h->stand_in) {
    switch (h->kind) {
      case OBJ_PEN:
        h->stand_in = std::make_unique<CPen>();
        break;
      case OBJ_BRUSH:
        h->stand_in = std::make_unique<CBrush>();
        break;
      case OBJ_FONT:
        h->stand_in = std::make_unique<CFont>();
        break;
      case OBJ_BITMAP:
        h->stand_in = std::make_unique<CBitmap>();
        break;
      case OBJ_REGION:
        h->stand_in = std::make_unique<CRgn>();
        break;
      case OBJ_PAL:
        h->stand_in = std::make_unique<CPalette>();
        break;
      default:
        h->stand_in = std::make_unique<CGdiObject>();
        break;
    }
    h->stand_in->m_hObject = handle;
  }
  return h->stand_in.get();
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ handle = m_hObject;
  GdiObjectHandle* h = LiveHandle(handle);
  m_hObject = nullptr;
  if (!h) return FALSE;
  if (h->owner == this) h->owner = nullptr;
  return ::DeleteObject(handle);
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  GdiObjectHandle* h = LiveHandle(handle);
  if (!h) return FALSE;
  // The old handle goes only once the new one is known to be live, and attaching the same handle
  // again must not delete it.
  if (m_hObject && m_hObject != handle) DeleteObject();
  m_hObject = handle;
  // Ownership moves here from any earlier owner, which still has the handle's value but no longer
  // frees it.
  if (!h->stock) h->owner = this;
  return TRUE;
}

// The handle stays alive without an owner; whoever takes it must attach or delete it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (GdiObjectHandle* h = LiveHandle(handle); h && h->owner == this) h->owner = nullptr;
  m_hObject = nullptr;
  return handle;
}

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ handle = ::GetStockObject(index);
  return handle ? Attach(handle) : FALSE;
}
