#pragma once
// Clients: the client and session record, creating, deleting, copying and moving clients, stepping
// through them, a key handed to a window, and the client and session lists.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: the client and session record ----
// One client's personal data and one of its sessions' data, each value with a change flag (0 unchanged)
// beside it, so that a caller writes back exactly what it changed. Members in their fixed order; every
// library that shares the record compiles this one layout. K and S name the client (KUNDE) and session
// (SITZUNG) fields a value comes from.

struct ClientDataRecord {
  CFK Key{nullptr, 'b'};  // carries nothing here
  LONG Spare2 = 0;
  CString Salutation, Surname, FirstName;  // K4, K5, K6
  LONG SalutationChanged = 0, SurnameChanged = 0, FirstNameChanged = 0;
  CString Street, Postcode, Town, Telephone, Mobile, Fax, EMail;  // K7 to K10, K37, K38, K32
  LONG StreetChanged = 0, PostcodeChanged = 0, TownChanged = 0, TelephoneChanged = 0, MobileChanged = 0, FaxChanged = 0,
       EMailChanged = 0;
  CString Occupation, InsuranceNumber, Insurer;  // K33, K35, K34
  LONG OccupationChanged = 0, InsuranceNumberChanged = 0, InsurerChanged = 0;
  LONG Birthday = 0;  // K12, a Julian day number
  LONG BirthdayChanged = 0;
  CString ClientMemo;  // K26
  LONG ClientMemoChanged = 0;
  LONG Sex = 0;  // K30: 0 female, 1 male, 2 catering group
  LONG SexChanged = 0;
  CString PlanFolder;  // K36
  LONG PlanFolderChanged = 0;
  LONG SessionSex = 0;  // S24, the same codes
  LONG SessionSexChanged = 0;
  LONG SessionDate = 0;  // S5, seconds since 1970
  LONG SessionDateChanged = 0;
  SHORT AgeMonths = 0;  // S7
  LONG AgeMonthsChanged = 0;
  double Height = 0, Weight = 0, BodyFat = 0;  // S8 metres, S9 kilograms, S10 percent
  LONG HeightChanged = 0, WeightChanged = 0, BodyFatChanged = 0;
  CString SpareText;  // carries nothing here
  CString Diet;       // S11: recommendation group and modifiers in the diet model's text form
  LONG SpareTextChanged = 0, DietChanged = 0;
  CFK StandardProtocol{nullptr, 'b'};  // S15 type, S16 provider, S17 ident
  LONG StandardProtocolChanged = 0;
  SHORT Session21 = 0, Session22 = 0;  // S21, S22
  LONG Session21Changed = 0, Session22Changed = 0;
  SHORT PlanningDays = 0, Persons = 0;                  // S12, S23
  SHORT OptimisationStrength = 0, HammingDistance = 0;  // S14 (0 "wenig", 1 "normal", 2 "viel"), S13
  LONG PlanningDaysChanged = 0, PersonsChanged = 0, OptimisationStrengthChanged = 0, HammingDistanceChanged = 0;
  CString SessionMemo;  // S20
  LONG SessionMemoChanged = 0;
  CString Title, PlanName, FirstWeek, LastWeek, SessionText32, SessionText33;  // S6, S27, S30, S31, S32, S33
  LONG TitleChanged = 0, PlanNameChanged = 0, FirstWeekChanged = 0, LastWeekChanged = 0, SessionText32Changed = 0,
       SessionText33Changed = 0;
  SHORT WeekMode = 0;  // S29: 0 "von KW" to "bis KW", 1 "für KW"
  LONG WeekModeChanged = 0;
  SHORT OperatorKind = 0, CurveForm = 0, ShiftMode = 0;  // S35, S43 (0 when blank), S42
  LONG Session34Flag = 0;                                // S34
  LONG OperatorKindChanged = 0, CurveFormChanged = 0, ShiftModeChanged = 0, Session34FlagChanged = 0;
  LONG Spare91 = 0;
  LONG ConsumptionCounter = 0, PlanCounter = 0;  // S36, S37: entries plus 1, read only
  LONG LPChanged = 0, SW3Changed = 0, InitialSlopeChanged = 0, EndSlopeChanged = 0, MinMarksRemovedChanged = 0,
       MaxMarksRemovedChanged = 0;
  double LP = 10.0, SW3 = 8.0;                     // S38, S39
  double InitialSlope = 0, EndSlope = 0;           // S44, S45
  SHORT MinMarksRemoved = 0, MaxMarksRemoved = 0;  // S40, S41

  // Every client change flag, and every session change flag, set to the value.
  void SetIntFieldsA(LONG value) {
    for (LONG* flag :
         {&SalutationChanged, &SurnameChanged, &FirstNameChanged, &StreetChanged, &PostcodeChanged, &TownChanged,
          &TelephoneChanged, &MobileChanged, &FaxChanged, &EMailChanged, &OccupationChanged, &InsuranceNumberChanged,
          &InsurerChanged, &BirthdayChanged, &ClientMemoChanged, &SexChanged, &PlanFolderChanged})
      *flag = value;
  }
  void SetIntFieldsB(LONG value) {
    for (LONG* flag : {&SessionSexChanged,
                       &SessionDateChanged,
                       &AgeMonthsChanged,
                       &HeightChanged,
                       &WeightChanged,
                       &BodyFatChanged,
                       &SpareTextChanged,
                       &DietChanged,
                       &StandardProtocolChanged,
                       &Session21Changed,
                       &Session22Changed,
                       &PlanningDaysChanged,
                       &PersonsChanged,
                       &OptimisationStrengthChanged,
                       &HammingDistanceChanged,
                       &SessionMemoChanged,
                       &TitleChanged,
                       &PlanNameChanged,
                       &FirstWeekChanged,
                       &LastWeekChanged,
                       &SessionText32Changed,
                       &SessionText33Changed,
                       &WeekModeChanged,
                       &OperatorKindChanged,
                       &CurveFormChanged,
                       &ShiftModeChanged,
                       &Session34FlagChanged,
                       &LPChanged,
                       &SW3Changed,
                       &InitialSlopeChanged,
                       &EndSlopeChanged,
                       &MinMarksRemovedChanged,
                       &MaxMarksRemovedChanged})
      *flag = value;
  }
};

// Fills the record from the client of the key and, when it exists, the key's session (the session part
// of a key of type C to H); 1 when the client was found. The flags stay as they are.
BRUNOK_API LONG BrunokClientGetData(const CFK* key, ClientDataRecord* record);
// Writes the flagged values: mode 1 the client row, 2 the session row, 3 both (the client first). 1 when
// written, after which the written group's flags are 0; 0 when a row is missing, a write fails, or for
// any other mode.
BRUNOK_API LONG BrunokClientPutData(const CFK* key, ClientDataRecord* record, LONG mode);
// Stores the consumption protocol's shift mode of the session; 1 when stored.
BRUNOK_API LONG BrunokSessionPutShiftModeVerzehr(const CFK* key, LONG mode);

// ---- Clients: creating, deleting, renumbering, copying and moving ----
// A client key names type (C a client, F a catering group), provider and client number. Delete, key
// change, copy and move each change all or nothing: the client row, its sessions, consumption records and
// measured values together. The progress flag comes from the bar's init (0: no bar), the total from the
// step counts below; each record handled adds one step to the caller's counter (which may be null).

// A client of the key's type and provider with the next free number, and with the session "0001" when
// asked for a client or catering group; the key becomes the new client's (or its session's). 1/0; on 0
// nothing was made and the key is as it was.
BRUNOK_API LONG BrunokNewClient(CFK* key, LONG with_session);
// 1 when the client row was deleted; its sessions, consumption and measured values go with it, also
// when it has no row (the result is 0 then).
BRUNOK_API LONG BrunokDeleteClient(const CFK* key, LONG progress, LONG total, LONG* counter);
// 1 when every record moved to the new key; 0, and nothing changed, when the new key is taken.
BRUNOK_API LONG BrunokChangeClient(const CFK* old_key, const CFK* new_key, LONG progress, LONG total, LONG* counter);
// Copies the client to the target key (a taken target gets the number after its provider's last client;
// the key shows the one used). With a name buffer of 192 bytes only the client row is copied and the
// source client's name written there. keep_diet 0 resets the diet texts between clients and groups. 1/0.
BRUNOK_API LONG BrunokCopyClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet, char* name);
// A copy, keeping the contact texts and measured values, and the deletion of the source. 1/0.
BRUNOK_API LONG BrunokMoveClient(const CFK* source, CFK* target, LONG progress, LONG total, LONG* counter,
                                 LONG keep_diet);

// Step counts: the consumption records and sessions of a client; per client of the item clipboard 3
// more than that (the pointer is given back); a session's consumption records, twice for the codes 2 and 5.
BRUNOK_API void BrunokMoveOrChangeClientProgressBarTest(const CFK* key, LONG* count);
BRUNOK_API LONG* BrunokCopyOrDeleteClientProgressBarTest(LONG* count);
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteSessionProgressBarTest(const CFK* key, LONG code);
// A bar only for more than 10 steps: 1 then (the progress flag), else 0. Destroy answers 0.
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarInit(HWND parent, LONG total, const char* title,
                                                              const char* text);
BRUNOK_API LONG BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(LONG progress);

// ---- Clients: stepping through clients and sessions ----
// Previous and next in key order over the whole table; the caller's key stays, the new one goes out.
// A client step with a session key asked for lands on a catering group's first plan and on a client's
// last session (1 only when there is one; the key then has no session number); the flags say whether
// one more step in that direction would move.
BRUNOK_API LONG BrunokGetClientPrev(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients);
BRUNOK_API LONG BrunokGetClientNext(const CFK* key, CFK* session, LONG* more_sessions, LONG* more_clients);
BRUNOK_API LONG BrunokGetSessionPrev(const CFK* key, CFK* session, LONG* more);
BRUNOK_API LONG BrunokGetSessionNext(const CFK* key, CFK* session, LONG* more);

// ---- Clients: a key handed to a window ----
// A key is too long for one message: it goes as WM_USER messages of four characters each (the first in
// the lowest byte of lParam): 2003 the session part (of C to H), 2001 the type letter, 2002 the provider,
// 203 ident characters 1 to 4, then the command with characters 5 to 8. 204 opens the key's plan, 206
// sets the fuzzy values from its session; another command sends the parts and shows a box instead.
inline constexpr LONG KMSG_TRANSFER_CFK_KEY_OPENP = 204;
inline constexpr LONG KMSG_TRANSFER_CFK_KEY_FUZZY = 206;
BRUNOK_API void BrunokFFSendCFKAndCmd(HWND window, LONG command, const CFK* key);

// ---- Clients: client and session lists ----

// One line of a client list (a client) or session list (a session), in the table's key order.
struct ClientListEntry {
  CFK Key;
  CFK KeyCopy;
  CString Name;                              // a group's plan folder, a client's name; a plan's name, a session's title
  CString Date;                              // the session date as a German date text; empty for clients
  LONG ConsumptionCount = 0, PlanCount = 0;  // the session's entries and plan items
  LONG Field34 = 0;
};

// The clients of the key's type (C or F only) and provider, and the sessions of one client; null when
// there are none. count_consumption counts the entries that a session's counter does not hold. Each
// list goes back to BrunokClientRemoveList (null is ignored; the result is 0).
BRUNOK_API CPointerArray* BrunokClientGetList(const CFK* key);
BRUNOK_API CPointerArray* BrunokClientGetSessionList(const CFK* key, LONG count_consumption);
BRUNOK_API LONG BrunokClientRemoveList(CPointerArray* list);
