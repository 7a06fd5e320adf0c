// The values that new and copied sessions take over, their renaming, and the progress step of the
// session operations.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brunok/sessions.h"
#include "clients/session_operations.h"
#include "framework/cstring.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"

namespace {

// NextOptStepName searches for this text and appends it, so its wording and the closing blank must
// stay as they are: the digits start right after its 13 characters, and names already stored are
// recognised by it.
constexpr const char* kOptStep = "Opt. Schritt ";
constexpr int kLongestName = 59;
// The cut length plus the three dots gives kLongestName: a text of 60 characters becomes 56 + 3 =
// 59.
constexpr int kCutName = 56;
// Far more numbers than four characters count: a number that cannot be found free ends the search.
constexpr int kMostTries = 2000000;

CString CutName(CString text) {
  if (text.GetLength() > kLongestName) text = text.Left(kCutName) + "...";
  return text;
}

}  // namespace

// Counts also while inactive, so the count stays right if the bar is switched on later. With total
// 20, the fifth step shows 100 / 20 * 5 = 25 percent and a text ending in " - 5 / 20"; without a
// row the text is just "5 / 20".
void CopyProgress::Step(const CVerzehrRec* row) {
  ++count;
  if (!active) return;
  CString text;
  text.Format("%ld / %ld", count, total);
  if (row) text = row->FKType + " " + row->FKProvider + " " + row->Art + row->Gruppe + row->Ident + " - " + text;
  // A total of 0 (nothing counted beforehand) must not divide by zero; the bar never runs past its end.
  const double share = 100.0 / std::max<LONG>(total, 1) * count;
  KDProgressBarSet(static_cast<LONG>(std::clamp(share, 0.0, 100.0)), text.c_str());
}

// The date is the one member the struct gives no initial value, so it must be set here.
// ApplySessionOrigin writes it to a target only in mode kTakeAll.
SessionOrigin::SessionOrigin() : date(CSitzungRec::Today()) {}

// Copies values only, not the blank flags. A field added to the template needs its line here and
// in GiveToSession, or new sessions silently get the default of the struct.
void SessionTemplate::TakeFromSession(const CSitzungRec& row) {
  date = row.Datum;
  age = row.Wert7;
  height = row.Groesse;
  weight = row.Gewicht;
  body_fat = row.Wert10;
  diet = row.Diet;
  period = row.Zeitraum;
  distance = row.Wert13;
  strength = row.Wert14;
  stdd_type = row.StddFKType;
  stdd_provider = row.StddFKProvider;
  stdd_name = row.StddName;
  memo = row.Notiz2;
  field18 = row.m_wert18_16;
  field18_long = row.Wert18;
  persons = row.Personen;
  sex = row.Wert24;
}

void SessionTemplate::GiveToSession(CSitzungRec& row) const {
  row.Wert7 = age;
  row.Groesse = height;
  row.Gewicht = weight;
  row.Wert10 = body_fat;
  row.Diet = diet;
  row.Zeitraum = period;
  row.Wert13 = distance;
  row.Wert14 = strength;
  row.StddFKType = stdd_type;
  row.StddFKProvider = stdd_provider;
  row.StddName = stdd_name;
  row.Notiz2 = memo;
  row.m_wert18_16 = field18;
  row.Wert18 = field18_long;
  row.Personen = persons;
  row.Wert24 = sex;
}

// Works on a target that already holds the copied session values and overwrites some of them:
// kTakeAll replaces date, age, measurements, sex and diet, kTakeSexAndDiet just the last two,
// kTakeNothing none. Each value written needs its blank flag cleared as well, or the row still
// marks it as empty.
void ApplySessionOrigin(CSitzungRec& target, const CSitzungRec& source, const SessionOrigin& origin,
                        LONG keep_and_mark) {
  if (origin.mode == SessionOrigin::kTakeAll) {
    target.Datum = origin.date;
    target.Wert7 = origin.age;
    target.Groesse = origin.height;
    target.Gewicht = origin.weight;
    target.Wert10 = origin.body_fat;
    target.m_datum_blank = target.m_wert7_blank = target.m_groesse_blank = target.m_gewicht_blank =
        target.m_wert10_blank = 0;
  }
  if (origin.mode == SessionOrigin::kTakeAll || origin.mode == SessionOrigin::kTakeSexAndDiet) {
    target.Wert24 = origin.sex;
    target.m_wert24_blank = 0;
    // With keep_and_mark the diet already in the target stays.
    if (!keep_and_mark) target.Diet = origin.diet;
  }
  // With key text "K 1" and name "Anna" this gives "von K 1 Anna"; an empty part is left out with
  // its blank. The callers check that one of the two is filled, so a bare "von" is not written.
  const auto from_text = [&origin](const CString& name) {
    CString text = "von";
    if (!origin.source_key_text.IsEmpty()) text += " " + origin.source_key_text;
    if (!name.IsEmpty()) text += " " + name;
    return text;
  };
  if (origin.kind == SessionOrigin::kPlanIntoClient) {
    if (!source.Planname.IsEmpty() || !origin.source_key_text.IsEmpty()) target.Text6 = from_text(source.Planname);
    // Reached with an empty text when neither name nor key is known and the target brought no text
    // of its own.
    if (target.Text6.IsEmpty()) target.Text6 = "von Plan unbekannter Herkunft";
  } else if (origin.kind == SessionOrigin::kClientIntoPlan) {
    if (!origin.client_name.IsEmpty() || !origin.source_key_text.IsEmpty())
      target.Planname = from_text(origin.client_name);
    if (target.Planname.IsEmpty()) target.Planname += "von Klient unbekannter Herkunft";
  }
}

// "Plan Opt. Schritt 9 b" becomes "Plan Opt. Schritt 10 b": the first marker counts, and the text
// behind the digits is kept. Without a marker 15 characters are appended, so a name of up to 44
// fits uncut.
CString NextOptStepName(const CString& text) {
  const int at = text.Find(kOptStep);
  if (at < 0) return CutName(text + " " + kOptStep + "1");
  const int digits = at + static_cast<int>(std::strlen(kOptStep));
  int end = digits;
  while (end < text.GetLength() && text[end] >= '0' && text[end] <= '9') ++end;
  // A marker without digits reads as 0 and so becomes step 1.
  const long step = std::strtol(text.Mid(digits, end - digits).c_str(), nullptr, 10);
  CString next;
  next.Format("%ld", static_cast<LONG>(step + 1));
  return CutName(text.Left(digits) + next + text.Mid(end));
}

CString MarkCopyName(const CString& text) { return CutName(text + " *"); }

CString NextSessionNumber(const ClientParts& client, CSitzungRec& sessions, SessionTemplate& values) {
  if (sessions.IsEmpty()) {
    // Without an earlier session the template comes from a freshly initialised row, so that both
    // paths fill the values from a session.
    CSitzungRec first;
    first.InitNew(client.SessionKey("0001"));
    values.TakeFromSession(first);
    return "0001";
  }
  if (!sessions.Last()) return CString();
  // The values must be taken before the search, because FindKey4 below moves the same cursor.
  values.TakeFromSession(sessions);
  char number[8] = {};
  std::strncpy(number, sessions.Sitzungs_Nr.c_str(), 4);
  for (int tries = 0; tries < kMostTries; ++tries) {
    // When the number cannot be counted up further the search starts over at "0001", so gaps left
    // by deleted sessions are found too.
    if (!KTAlpha_Hochzaehlen(number, 4)) std::strcpy(number, "0001");
    if (!sessions.FindKey4(client.type.c_str(), client.provider.c_str(), client.number.c_str(), number)) return number;
  }
  return CString();
}
