#pragma once
// What crosses between the diet library's module loader and the calculation modules (.n32 plug-ins):
// the info record each module offers per group or modifier, the selection key, and the seven entry
// points. Only plain data crosses: nothing here holds an object of a module's code, so that what a module
// hands over outlives the module.

#include "framework/types.h"

class CByteBuffer;
class CKDEsser;
class CKDPersonInfo;

// Words 0 and 1 are bit sets, byte 8 a flag byte; what they mean is the modules' business.
struct GMOKey {
  DWORD m_words[2];
  BYTE m_flag;
  BYTE m_rest[23];
};
static_assert(sizeof(GMOKey) == 32);

inline constexpr LONG kGMOInfoKind = 9;
inline constexpr int kGMONameSize = 80;

// One record of a module's chain; the chain is the module's and lives while the module is loaded.
struct GMOInfoRecord {
  LONG m_kind;  // kGMOInfoKind
  DWORD m_version;
  LONG m_code;
  DWORD m_sort;
  void* m_handle;   // the module's own; the first argument of every further call for the record
  LONG m_modifier;  // 0 recommendation group
  LONG m_hasDialog;
  LONG m_needsProfile;
  GMOKey m_key;
  char m_name[kGMONameSize];
  GMOInfoRecord* m_next;
};

using CKDGMInfo = GMOInfoRecord;

// The module data buffer of the loader's side is the byte buffer; its foreign flag marks borrowed bytes.
using CKDDataBuffer = CByteBuffer;

// The entry points, exported by every module under these names (extern "C").
extern "C" {
using GMOGetInfoBlockFunc = GMOInfoRecord* (*)(const char* folder);
using GMOIsOKWithFunc = LONG (*)(void* handle, CKDPersonInfo* person, GMOKey* key);
using GMOModifyKeyFunc = LONG (*)(void* handle, CKDPersonInfo* person, GMOKey* key);
// data is the record's buffer, or the eater profile for the modes 100 and 101; the text is malloc'ed.
using GMOGetDisplayFunc = char* (*)(void* handle, CKDPersonInfo* subject, void* data, LONG mode);
// The text stays the caller's.
using GMODoDialogFunc = LONG (*)(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile,
                                 const char* text, HWND parent);
// A group (profile null): a new CKDEsser for the caller, or 0; a modifier: 0 when the profile was adjusted.
using GMOEsserFunc = INT_PTR (*)(void* handle, CKDPersonInfo* person, CByteBuffer* data, CKDEsser* profile);
using GMOGetHelpIDFunc = LONG (*)(void* handle);
}

// The entry points' names, in the order the loader binds them.
inline constexpr const char* kGMOEntryNames[] = {"GetInfoBlock", "IsOKWith", "ModifyKey", "GetDisplay",
                                                 "DoDialog",     "Esser",    "GetHelpID"};
