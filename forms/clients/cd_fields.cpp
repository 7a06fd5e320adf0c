/*
 * Turns the notifications of the client data form's controls into writes of single fields of the
 * client record. Text and number fields are written when they lose the focus, while combo boxes,
 * date pickers and radios write as soon as the choice changes. A handler copies the record, sets a
 * value with its changed flag and calls Write, which puts the copy back and shows the stored
 * values again if the database refuses. Around this the handlers report to the undo recorder, so
 * the order of write, report and redisplay matters. The focused control, the numeric guard and the
 * selected radios are kept between calls.
 */
#include "clients/cd_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "brunok/clients.h"
#include "common/numbers/number_format.h"
#include "common/numbers/quantity.h"
#include "forms_dialog_ids.h"
#include "framework/time.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "undo/client_data_steps.h"
#include "zentor/zentor.h"

namespace {

// The mode handed to BrunokClientPutData. It must fit the field whose flag was set: a client field
// goes with 1, a session field with 2, and the sex, which is stored in both places, with 3.
constexpr LONG kClientPart = 1, kSessionPart = 2, kBothParts = 3;

constexpr const char* kWriteFailed =
    "Die \xC4nderung konnte nicht gespeichert werden. Der gespeicherte Wert wird wieder angezeigt.";
// The literal is broken after \xDF because a hex escape takes in every hex digit that follows it,
// and the next letter, e, is one. \xF6 needs no break, as a backslash follows it.
constexpr const char* kHeightInMetres =
    "Die Gr\xF6\xDF"
    "e wird in Metern eingegeben, zum Beispiel 1,75, und liegt zwischen 0,10 und 9,99 m. Die "
    "gespeicherte Gr\xF6\xDF"
    "e bleibt erhalten.";
// Below it the body-mass index has no value; above it the field has no digits.
constexpr double kLeastHeight = 0.1;
constexpr const char* kBirthdayInFuture =
    "Der Geburtstag liegt nach dem heutigen Tag. Der gespeicherte Geburtstag bleibt erhalten.";

using R = ClientDataRecord;
using G = FieldGuard;

// The widths of the client's and the session's text fields in their tables: a name, a short text, a number.
constexpr int kNameLength = 80, kTextLength = 64, kNumberLength = 16;

// The last-name field 1080 is not here: it feeds the surname or the plan name by key type. The age 1089
// is shown in years (months below one year) and read as whole years.
constexpr ClientDataBinding kBindings[] = {
    BindText(IDC_CD_SALUTATION, &R::Salutation, &R::SalutationChanged, kClientPart).Limited(kTextLength),
    BindText(IDC_CD_FIRST_NAME, &R::FirstName, &R::FirstNameChanged, kClientPart).Limited(kNameLength),
    BindText(IDC_CD_STREET, &R::Street, &R::StreetChanged, kClientPart).Limited(kNameLength),
    BindText(IDC_CD_POSTCODE, &R::Postcode, &R::PostcodeChanged, kClientPart).Limited(kNumberLength),
    BindText(IDC_CD_TOWN, &R::Town, &R::TownChanged, kClientPart).Limited(kNameLength),
    BindText(IDC_CD_TELEPHONE, &R::Telephone, &R::TelephoneChanged, kClientPart).Limited(kTextLength),
    BindText(IDC_CD_MOBILE, &R::Mobile, &R::MobileChanged, kClientPart).Limited(kTextLength),
    BindText(IDC_CD_FAX, &R::Fax, &R::FaxChanged, kClientPart).Limited(kTextLength),
    BindText(IDC_CD_EMAIL, &R::EMail, &R::EMailChanged, kClientPart).Limited(kTextLength),
    BindText(IDC_CD_OCCUPATION, &R::Occupation, &R::OccupationChanged, kClientPart).Limited(kNameLength),
    BindText(IDC_CD_INSURANCE_NUMBER, &R::InsuranceNumber, &R::InsuranceNumberChanged, kClientPart)
        .Limited(kTextLength),
    BindText(IDC_CD_INSURER, &R::Insurer, &R::InsurerChanged, kClientPart).Limited(kNameLength),
    BindText(IDC_CD_CLIENT_TEXT, &R::ClientMemo, &R::ClientMemoChanged, kClientPart),
    BindText(IDC_CD_SESSION_TEXT, &R::SessionMemo, &R::SessionMemoChanged, kSessionPart),
    BindText(IDC_CD_WEEK_FROM, &R::FirstWeek, &R::FirstWeekChanged, kSessionPart, G::Characters(2)).Limited(2),
    BindText(IDC_CD_WEEK_TO, &R::LastWeek, &R::LastWeekChanged, kSessionPart, G::Characters(2)).Limited(2),
    BindInteger(IDC_CD_AGE, &R::AgeMonths, &R::AgeMonthsChanged, kSessionPart, G::Characters(3)),
    BindInteger(IDC_CD_PERIOD, &R::PlanningDays, &R::PlanningDaysChanged, kSessionPart, G::Digits(3, 0)),
    BindInteger(IDC_CD_PERSONS, &R::Persons, &R::PersonsChanged, kSessionPart, G::Digits(4, 0)),
    BindQuantity(IDC_CD_HEIGHT, &R::Height, &R::HeightChanged, kSessionPart, G::Digits(1, 2)),
    BindQuantity(IDC_CD_WEIGHT, &R::Weight, &R::WeightChanged, kSessionPart, G::Digits(3, 1)),
    BindQuantity(IDC_CD_BODY_FAT, &R::BodyFat, &R::BodyFatChanged, kSessionPart, G::Digits(2, 1)),
    BindParameter(IDC_CD_LP, &R::LP, &R::LPChanged, kSessionPart, 8, G::Digits(2, 2)),
    BindParameter(IDC_CD_SW3, &R::SW3, &R::SW3Changed, kSessionPart, 8, G::Digits(2, 2)),
    BindParameter(IDC_CD_INITIAL_SLOPE, &R::InitialSlope, &R::InitialSlopeChanged, kSessionPart, 4, G::Digits(4, 2)),
    BindParameter(IDC_CD_END_SLOPE, &R::EndSlope, &R::EndSlopeChanged, kSessionPart, 4, G::Digits(4, 2)),
};

// Null for a control outside the table, the name field among them, so callers must test the result
// before they use it.
const ClientDataBinding* FindField(int id) { return FindBinding(ClientDataBindings(), id); }

// The controls whose repaint takes the focus colour away when the focus leaves them.
constexpr int kRepainted[] = {IDC_CD_SALUTATION,   IDC_CD_NAME,       IDC_CD_FIRST_NAME,
                              IDC_CD_STREET,       IDC_CD_POSTCODE,   IDC_CD_TOWN,
                              IDC_CD_TELEPHONE,    IDC_CD_OCCUPATION, IDC_CD_INSURANCE_NUMBER,
                              IDC_CD_INSURER,      IDC_CD_AGE,        IDC_CD_HEIGHT,
                              IDC_CD_WEIGHT,       IDC_CD_BMI,        IDC_CD_DIET,
                              IDC_CD_SESSION_TEXT, IDC_CD_PROTOCOL,   IDC_CD_PERIOD,
                              IDC_CD_PERSONS,      IDC_CD_EMAIL,      IDC_CD_BODY_FAT,
                              IDC_CD_CLIENT_TEXT,  IDC_CD_WEEK_FROM,  IDC_CD_WEEK_TO,
                              IDC_CD_LP,           IDC_CD_SW3,        IDC_CD_INITIAL_SLOPE,
                              IDC_CD_MOBILE,       IDC_CD_FAX,        IDC_CD_END_SLOPE,
                              IDC_CD_INDICATION,   IDC_CD_AGE_GROUP,  IDC_CD_WEEK_MODE};

constexpr SHORT kOperatorValues[8] = {0, 1, 2, 3, 4, 5, 6, 0};  // in the order of kOperatorRadios
// The first and the last radio both store 0, here as in kOperatorValues. The radio therefore
// cannot be found again from the record, and selected_ has to remember which one was chosen.
constexpr SHORT kCurveValues[6] = {0, 1, 2, 3, 4, 0};

bool Contains(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (ids[i] == id) return true;
  return false;
}

// The result is -1 when the id is not in the group, which is also the old index reported to the
// undo recorder while no radio has been selected yet.
int IndexOf(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (ids[i] == id) return i;
  return -1;
}

// The division drops the odd months: 30 months are shown as 2.
CString YearsText(SHORT months) {
  CString text;
  text.Format("%d", months / 12);
  return text;
}

}  // namespace

std::span<const ClientDataBinding> ClientDataBindings() { return kBindings; }

SYSTEMTIME ClientDataFieldHost::Today() const {
  const CTime now = CTime::GetCurrentTime();
  SYSTEMTIME today;
  today.wYear = static_cast<WORD>(now.GetYear());
  today.wMonth = static_cast<WORD>(now.GetMonth());
  today.wDay = static_cast<WORD>(now.GetDay());
  // CTime counts Sunday as 1, SYSTEMTIME counts it as 0.
  today.wDayOfWeek = static_cast<WORD>(now.GetDayOfWeek() - 1);
  return today;
}

// The recorder keeps no state of its own: each report goes through a fresh one over the form.
void ClientDataFieldHost::UndoEditFocus(int id) { Recorder().EditFocus(id); }
void ClientDataFieldHost::UndoEditChanged(int id) { Recorder().EditChanged(id); }
void ClientDataFieldHost::UndoEditLeft(int id) { Recorder().EditLeft(id); }
void ClientDataFieldHost::UndoDateFocus(int id, LONG value) { Recorder().DateFocus(id, value); }
void ClientDataFieldHost::UndoDateChanged(int id, LONG new_value, LONG old_value) {
  Recorder().DateChanged(id, new_value, old_value);
}
void ClientDataFieldHost::UndoDateLeft(LONG value) { Recorder().DateLeft(value); }

void ClientDataFieldHost::RecordSex(LONG old_value, const CString& old_text,
                                    const std::function<void(LONG*, CString*)>& write) {
  Recorder().RecordSex(old_value, old_text, write);
}

void ClientDataFieldHost::RecordChoice(const int* ids, int count, LONG old_index, const std::function<LONG()>& write) {
  Recorder().RecordChoice(ids, count, old_index, write);
}

CDUndoRecorder ClientDataFieldHost::Recorder() { return CDUndoRecorder(Form(), nullptr); }

// With male set the word 18000001 gives way to 18000000, otherwise the other way round. For a word
// found at position 4 the result is the first 4 characters, the new word, and the rest after the
// old word, so a title around it survives. A text without the other word comes back unchanged.
CString SwapSalutation(const CString& text, bool male) {
  const CString from = T(male ? 18000001 : 18000000);
  const CString to = T(male ? 18000000 : 18000001);
  if (text == " " || text == from) return to;
  const int at = text.Find(from.c_str());
  if (at < 0) return text;
  return text.Left(at) + to + text.Mid(at + from.GetLength());
}

// The digits before the decimal point or comma.
int IntegerDigits(const CString& text) {
  int digits = 0;
  for (const char c : std::string(text.c_str())) {
    // Only the digits before the separator count: 1,75 gives 1 and 175 gives 3. CheckGuard takes
    // more than 1 as a height in centimetres.
    if (c == ',' || c == '.') break;
    if (c >= '0' && c <= '9') ++digits;
  }
  return digits;
}

// The count starts one year short and gains that year once this year's birthday is reached. For a
// birth on 15 June 1980 the result on 14 June 2020 is 2020 - 1980 - 1 = 39, and on 15 June it is
// 40. A birth on 29 February counts from 1 March in a common year. A birth after today can give a
// negative number, so WriteBirthday refuses such a date first.
int AgeInYears(const SYSTEMTIME& birth, const SYSTEMTIME& today) {
  int years = today.wYear - birth.wYear - 1;
  if (birth.wMonth < today.wMonth || (birth.wMonth == today.wMonth && birth.wDay <= today.wDay)) ++years;
  return years;
}

ClientDataFields::ClientDataFields(ClientDataFieldHost& host) : host_(host) {}
ClientDataFields::~ClientDataFields() = default;

bool ClientDataFields::MayWrite() const { return host_.MayEdit(); }

// The caller copies the record before it touches a field and passes that copy as before. On a
// refusal the whole record goes back, changed flags included, so a later write does not carry the
// refused value. The record is restored ahead of the warning and of ShowStored, because ShowStored
// fills the controls from it.
bool ClientDataFields::Write(LONG mode, const ClientDataRecord& before) {
  CCDDlg& form = host_.Form();
  const CFK key = form.ClientKey();
  if (BrunokClientPutData(&key, &form.Record(), mode)) return true;
  form.Record() = before;
  host_.Warn(kWriteFailed);
  ShowStored();
  return false;
}

void ClientDataFields::ShowBoundFields() {
  CCDDlg& form = host_.Form();
  const ClientDataRecord& record = form.Record();
  ProgrammaticChangeScope quiet(form.filling_);
  for (const ClientDataBinding& binding : kBindings) {
    // The record holds the age in months and the field shows years, so the age is left to the
    // callers that use YearsText. Controls are tested one by one because a layout need not hold
    // them all.
    if (binding.id == kAge || !Controls().Has(binding.id)) continue;
    Controls().SetText(binding.id, BoundText(record, binding));
    // The control takes no more than the table keeps: a longer text would be cut without a word.
    if (binding.length) Controls().LimitText(binding.id, binding.length);
  }
  if (Controls().Has(kName)) {
    // The key type decides which field the name control stands for. WriteText makes the same
    // choice, and the two must agree, or a plan name would be stored as a surname.
    Controls().SetText(kName, form.ClientKey().GetTypeChar() == 'C' ? record.Surname : record.PlanName);
    Controls().LimitText(kName, kNameLength);
  }
}

// After a refused write: the controls the handlers fill show the record again, recording nothing.
void ClientDataFields::ShowStored() {
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  ProgrammaticChangeScope quiet(form.filling_);
  ShowBoundFields();
  if (Controls().Has(kAge)) Controls().SetText(kAge, YearsText(record.AgeMonths));
  ShowBmi();
  SetBirthdayPicker(record.Birthday);
  if (Controls().Has(kSessionDate)) {
    // The session date is stored as a time in seconds, which CTime splits into the parts the
    // picker takes. The birthday is a Julian day number and goes through SetBirthdayPicker
    // instead.
    const CTime time(record.SessionDate);
    SYSTEMTIME date;
    date.wYear = static_cast<WORD>(time.GetYear());
    date.wMonth = static_cast<WORD>(time.GetMonth());
    date.wDay = static_cast<WORD>(time.GetDay());
    date.wHour = static_cast<WORD>(time.GetHour());
    date.wMinute = static_cast<WORD>(time.GetMinute());
    date.wSecond = static_cast<WORD>(time.GetSecond());
    Controls().SetPickerTime(kSessionDate, date);
  }
  // A sex code outside 0 to 2 falls back to the first radio, while an optimisation strength
  // outside 0 to 2 leaves the level radios as they stand.
  const int sex_id = kSexRadios[record.Sex >= 0 && record.Sex <= 2 ? record.Sex : 0];
  CheckRadioGroup(kSexRadios, 3, sex_id);
  host_.SetSexIcon(record.Sex);
  if (record.OptimisationStrength >= 0 && record.OptimisationStrength <= 2)
    CheckRadioGroup(kLevelRadios, 3, kLevelRadios[record.OptimisationStrength]);
  // Operator and curve radios are put back by the handlers that know the radio: several share a value.
}

// ---- Edits ----

void ClientDataFields::OnEditSetFocus(int id) {
  // The focus is tracked for the BMI and diet boxes too, since their highlight must move like that
  // of the others. They hold derived text, so they get no guard and no undo step.
  TrackFocus(id);
  if (id == kBmi || id == kDiet) return;
  InstallGuard(id);
  if (!host_.ProtocolChoiceRunning()) host_.UndoEditFocus(id);
}

void ClientDataFields::OnEditChange(int id) {
  CCDDlg& form = host_.Form();
  if (id == kBmi || id == kDiet) return;
  // A guarded number is checked and cut by its guard. The other fields, except the protocol, only
  // have single characters exchanged.
  if (guard_ && guard_control_ == id) {
    CheckGuard(id);
  } else if (id != kProtocol) {
    // The e-mail field keeps its underscores, typed as the broken bar on some keyboards.
    const char from = id == IDC_CD_EMAIL ? '\xA6' : '_';
    const char to = id == IDC_CD_EMAIL ? '_' : ' ';
    CString text = Controls().Text(id);
    if (text.Find(from) >= 0) {
      int start = 0, end = 0;
      // Setting the text loses the caret, so it is read first and put back afterwards. The old
      // positions still fit because one character is exchanged for one. Should the new text be
      // reported as a change again, the second pass finds nothing left to replace and ends there.
      Controls().Selection(id, &start, &end);
      text.Replace(from, to);
      Controls().SetText(id, text);
      Controls().SetSelection(id, start, end);
    }
  }
  host_.UndoEditChanged(id);
  // The flags that hold back the recording are cleared only after UndoEditChanged, so they still
  // cover this change, and the next one counts as the user's own.
  if (id == kProtocol && form.guard_rewrite_) {
    form.guard_rewrite_ = 0;
    form.filling_ = 0;
  }
}

void ClientDataFields::OnEditKillFocus(int id) {
  if (id == kBmi || id == kDiet) return;
  // The write comes before UndoEditLeft: if it is refused, the control already shows the stored
  // value again when the recorder hears that the field was left. The guard goes last, since
  // RemoveGuard also clears unchanged_.
  if (id != kProtocol && MayWrite()) {
    const ClientDataBinding* binding = FindField(id);
    if (binding && binding->Numeric())
      WriteNumber(id);
    else
      WriteText(id);
  }
  host_.UndoEditLeft(id);
  if (guard_control_ == id) RemoveGuard();
}

void ClientDataFields::WriteText(int id) {
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  ClientDataBinding binding;
  // The name is the one text field whose target depends on the key, so its binding is built here.
  // A surname belongs to the client part and a plan name to the session part, and binding.part
  // takes that on to Write.
  if (id == kName) {
    const bool client = form.ClientKey().GetTypeChar() == 'C';
    binding = client ? BindText(kName, &R::Surname, &R::SurnameChanged, kClientPart).Limited(kNameLength)
                     : BindText(kName, &R::PlanName, &R::PlanNameChanged, kSessionPart).Limited(kNameLength);
  } else if (const ClientDataBinding* found = FindField(id)) {
    binding = *found;
  } else {
    return;
  }
  // The copy must be taken before StoreBoundText, which changes the record and its flag. Write
  // needs the state from before that.
  const ClientDataRecord before = record;
  if (StoreBoundText(record, binding, Controls().Text(id))) Write(binding.part, before);
}

void ClientDataFields::WriteNumber(int id) {
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  const ClientDataBinding* binding = FindField(id);
  if (!binding || !binding->Numeric()) return;
  const CString text = Controls().Text(id);
  const ClientDataRecord before = record;
  // The number is limited before it is multiplied: a typed 0 becomes 1 and is stored as 12 months,
  // and 2730 gives 32760, just below the 16-bit limit of 32767, where 2731 would give 32772.
  if (id == kAge) {
    // Months in 16 bits: a pasted age beyond 2730 years would wrap.
    const SHORT months = static_cast<SHORT>(std::clamp<int>(ReadFieldInteger(text), 1, 2730) * 12);
    if (months != record.AgeMonths) {
      record.AgeMonths = months;
      record.AgeMonthsChanged = 1;
      Write(binding->part, before);
    }
    host_.RefreshDietText();
    return;
  }
  if (binding->kind == BoundKind::kInteger) {
    if (StoreBoundText(record, *binding, text)) Write(binding->part, before);
    return;
  }
  // The height is judged before StoreBoundText, so a refused one never reaches the record. 0,05 is
  // refused as too small, while 0 passes on to StoreBoundText. Centimetres such as 175 cannot be
  // told from the field any more, because the guard has cut them while they were typed, hence
  // height_cut_.
  const double value = ReadFieldDecimal(text);
  // A height in centimetres, cut to the field's one digit of metres, or a height without a body-mass
  // index: said, and the stored height stays.
  if (id == kHeight && (height_cut_ || (value > 0 && value < kLeastHeight))) {
    // Cleared ahead of the warning, because a box can take the focus from the field and bring this
    // method in again for the same text.
    height_cut_ = false;
    host_.Warn(kHeightInMetres);
    ShowField(*binding);
    return;
  }
  if (!StoreBoundText(record, *binding, text)) return;
  if (!Write(binding->part, before)) return;
  // Height and weight are shown again as stored, and the index follows from both. Body fat feeds
  // nothing else. That leaves the two slopes, LP and SW3, which go on to the fuzzy-set globals; a
  // new decimal field in the table would land in that branch too unless it is excluded.
  if (id == kHeight || id == kWeight) {
    ShowField(*binding);
    ShowBmi();
  } else if (id != IDC_CD_BODY_FAT) {
    UpdateFuzzyParameters();
  }
}

void ClientDataFields::ShowField(const ClientDataBinding& binding) {
  CCDDlg& form = host_.Form();
  ProgrammaticChangeScope quiet(form.filling_);
  Controls().SetText(binding.id, BoundText(form.Record(), binding));
}

// The label and the line break are there in either case, so the box keeps its first line when
// there is no index.
CString BmiText(double weight, double height) {
  CString text = T(15002130);
  text += "\r\n";
  // Without a height or weight there is no index to show, rather than one of 0.
  if (height >= kLeastHeight && weight > 0) {
    char bmi[32] = {};
    KABMI(bmi, weight, height);
    text += bmi;
    text += " ";
    text += T(15002131);
  }
  return text;
}

// No ProgrammaticChangeScope is needed here: OnEditChange ignores the BMI box, so its new text
// reaches neither the guard nor the recorder.
void ClientDataFields::ShowBmi() {
  CCDDlg& form = host_.Form();
  if (!Controls().Has(kBmi)) return;
  Controls().SetText(kBmi, BmiText(form.Record().Weight, form.Record().Height));
}

// ---- The numeric input guard ----

void ClientDataFields::InstallGuard(int id) {
  // Plain text fields have no guard and leave here, so guard_control_ keeps naming the guarded
  // field alone, and OnEditChange uses that to choose its path.
  const ClientDataBinding* binding = FindField(id);
  if (!binding || binding->guard.kind == FieldGuard::kNone) return;
  CCDDlg& form = host_.Form();
  form.unchanged_ = 0;
  previous_text_ = Controls().Text(id);
  // The whole value is selected, so that the first key typed replaces it.
  Controls().SetSelection(id, 0, -1);
  guard_ = MakeFieldGuard(binding->guard);
  guard_->last_text = previous_text_;
  guard_control_ = id;
  // A cut from an earlier visit to the field must not make an untouched height be refused.
  height_cut_ = false;
}

void ClientDataFields::RemoveGuard() {
  guard_.reset();
  guard_control_ = -1;
  previous_text_.Empty();
  host_.Form().unchanged_ = 0;
}

void ClientDataFields::CheckGuard(int id) {
  CCDDlg& form = host_.Form();
  // The SetText below can report a change and lead back here. The flag ends that inner call before
  // the guard checks its own result.
  if (form.guard_rewrite_) return;
  CString text = Controls().Text(id);
  int start = 0, end = 0;
  Controls().Selection(id, &start, &end);
  // Check corrects the text in place, so the text as typed is kept for counting its digits. A
  // caret of 0 or more means the control has to be rewritten; a negative one means the text
  // stands.
  const CString typed = text;
  const int caret = guard_->Check(text, end);
  // More than one digit of metres: a height typed in centimetres, which the guard cuts.
  if (caret >= 0 && id == kHeight && IntegerDigits(typed) > 1) height_cut_ = true;
  if (caret >= 0) {
    form.guard_rewrite_ = 1;
    Controls().SetText(id, text);
    Controls().SetSelection(id, caret, caret);
    form.guard_rewrite_ = 0;
  }
  // Tells the recorder when a key had no effect. If the guard cuts 1,755 back to 1,75 and the
  // field held 1,75 before, unchanged_ is 1. previous_text_ moves on only after this comparison.
  form.unchanged_ = text == previous_text_ ? 1 : 0;
  previous_text_ = text;
}

// ---- Focus ----

void ClientDataFields::TrackFocus(int id) {
  // When the same control gains the focus again, previous_ equals id and one repaint is enough.
  // Before the first focus previous_ is -1, which is in no list. The date pickers are not in
  // kRepainted because OnPickerKillFocus repaints them itself.
  previous_ = current_;
  current_ = id;
  if (previous_ != id && Contains(kRepainted, static_cast<int>(std::size(kRepainted)), previous_))
    host_.RepaintControl(previous_);
  host_.RepaintControl(id);
  host_.RenewListSelection();
}

void ClientDataFields::CommitPending() {
  CCDDlg& form = host_.Form();
  if (!MayWrite()) return;
  auto commit = [&](int id) {
    // Nothing focused yet, a control that is absent from the current layout, and the protocol are
    // passed over. A control with no binding other than the name, such as the BMI box, falls
    // through both branches below.
    if (id < 0 || !Controls().Has(id) || id == kProtocol) return;
    const ClientDataBinding* binding = FindField(id);
    if (binding && binding->Numeric())
      WriteNumber(id);
    else if (id == kName || binding)
      WriteText(id);
  };
  commit(current_);
  // Undo and redo can change a field that does not have the focus and so will not be written by
  // losing it. The steps remember that control, and it is skipped if it was just committed as the
  // current one.
  if (const CMyUndRedoStepsCD* steps = form.FindUndoSteps())
    if (steps->RememberedControl() != current_) commit(steps->RememberedControl());
  // In catering-group mode the birthday picker is not a source of data, so neither the birthday
  // nor the age derived from it is written.
  if (current_ == kBirthday && !host_.CateringGroupMode()) WriteBirthday(true);
  if (current_ == kSessionDate) WriteSessionDate();
}

void ClientDataFields::WriteDatesOnClose() {
  if (!MayWrite()) return;
  // With show false a birthday after today is dropped without a box, and the age field is not
  // refilled in a form that is closing.
  if (!host_.CateringGroupMode()) WriteBirthday(false);
  WriteSessionDate();
}

// ---- Combo boxes ----

void ClientDataFields::OnComboSetFocus(int id) { TrackFocus(id); }

// Puts the last chosen entry back over whatever was typed, so the text always comes from the list
// or from SetLastChosenText.
void ClientDataFields::OnComboEdit(int id) {
  if (id == kWeekMode) host_.SetComboText(id, last_week_mode_text_);
  if (id == kAgeGroup) host_.SetComboText(id, last_age_group_text_);
}

void ClientDataFields::SetLastChosenText(int combo, const CString& text) {
  (combo == kWeekMode ? last_week_mode_text_ : last_age_group_text_) = text;
}

void ClientDataFields::OnComboSelect(int id) {
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  const int index = Controls().ComboSelection(id);
  if (index < 0) return;
  const CString text = Controls().ComboItemText(id, index);
  // The mode is recognised by the entry's text and not by its position: 15002078 is the range of
  // weeks, stored as 0, and 15002178 the other mode, stored as 1. Any other text is remembered but
  // changes nothing.
  if (id == kWeekMode) {
    last_week_mode_text_ = text;
    const bool range = text == T(15002078);
    if (!range && text != T(15002178)) return;
    host_.SetWeekRange(range);
    Controls().Show(kWeekToLabel, range);
    Controls().Show(kWeekTo, range);
    if (!MayWrite()) return;
    const ClientDataRecord before = record;
    record.WeekMode = range ? 0 : 1;
    record.WeekModeChanged = 1;
    Write(kSessionPart, before);
  } else if (id == kAgeGroup) {
    last_age_group_text_ = text;
    // Each entry carries its age in months as item data. -1 stands for an entry without an age:
    // the stored age stays and only the display is renewed.
    const INT_PTR months = Controls().ComboItemData(id, index);
    if (months != -1 && MayWrite()) {
      const ClientDataRecord before = record;
      record.AgeMonths = static_cast<SHORT>(months);
      record.AgeMonthsChanged = 1;
      Write(kSessionPart, before);
    }
    ProgrammaticChangeScope quiet(form.filling_);
    if (host_.CateringGroupMode()) Controls().SetText(kAge, YearsText(record.AgeMonths));
    host_.RefreshDietText();
  }
}

void ClientDataFields::ShowComboDropDown(bool show) {
  if (current_ == kWeekMode || current_ == kAgeGroup) Controls().ShowDropDown(current_, show);
}

// ---- Date pickers ----

void ClientDataFields::SetBirthdayPicker(LONG julian) {
  // A day number that cannot be turned into a date leaves the picker as it is.
  SYSTEMTIME date;
  if (Controls().Has(kBirthday) && ZentorMakeSysDateFromJulianDate(julian, 1, &date))
    Controls().SetPickerTime(kBirthday, date);
}

// Returns the birthday from before the call whatever happens. OnPickerChange compares it with the
// record to learn whether a new date was really stored.
LONG ClientDataFields::WriteBirthday(bool show) {
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  const LONG former = record.Birthday;
  SYSTEMTIME date;
  if (!Controls().PickerTime(kBirthday, &date)) return former;
  const LONG julian = ZentorMakeJulianDateFromSysDate(&date, 0);
  if (julian == former) return former;
  const SYSTEMTIME today = host_.Today();
  // A birthday after today would give a negative age.
  if (julian > ZentorMakeJulianDateFromSysDate(&today, 0)) {
    if (show) {
      host_.Warn(kBirthdayInFuture);
      SetBirthdayPicker(former);
    }
    return former;
  }
  ClientDataRecord before = record;
  record.Birthday = julian;
  record.BirthdayChanged = 1;
  if (!Write(kClientPart, before)) return former;
  // The copy is renewed after the first write. If the age is refused, the record must go back to
  // the state with the new birthday, which is already stored, and not to the one before it.
  before = record;
  // The age is whole years in months: for a birth on 15 June 1980 and 1 March 2020 as today it is
  // 39 * 12 = 468.
  record.AgeMonths = static_cast<SHORT>(AgeInYears(date, today) * 12);
  record.AgeMonthsChanged = 1;
  Write(kSessionPart, before);
  if (show) {
    ProgrammaticChangeScope quiet(form.filling_);
    Controls().SetText(kAge, YearsText(record.AgeMonths));
    host_.RefreshDietText();
  }
  return former;
}

LONG ClientDataFields::WriteSessionDate() {
  ClientDataRecord& record = host_.Form().Record();
  const LONG former = record.SessionDate;
  SYSTEMTIME date;
  if (!Controls().PickerTime(kSessionDate, &date)) return former;
  LONG seconds = former;
  try {
    seconds =
        static_cast<LONG>(CTime(date.wYear, date.wMonth, date.wDay, date.wHour, date.wMinute, date.wSecond).GetTime());
  } catch (...) {
    return former;  // outside the 32-bit time range
  }
  // The comparison is by the second, so a changed time of day counts as a new session date,
  // whereas the birthday is compared by day. As in WriteBirthday, the former value is returned in
  // every case.
  if (seconds == former) return former;
  const ClientDataRecord before = record;
  record.SessionDate = seconds;
  record.SessionDateChanged = 1;
  if (Write(kSessionPart, before)) Controls().SetPickerTime(kSessionDate, date);
  return former;
}

void ClientDataFields::OnPickerSetFocus(int id) {
  TrackFocus(id);
  host_.SetPickerFocusColour(id, true);
  // TrackFocus has painted the picker already, but in its old colours, so it is painted again once
  // the focus colour is set.
  host_.RepaintControl(id);
  CCDDlg& form = host_.Form();
  CMyUndRedoStepsCD* steps = form.FindUndoSteps();
  // OnPickerKillFocus does nothing while a calendar is open, so the focus can return with the date
  // part of the step still open. That part then keeps the date it began with.
  if (!steps || !steps->OpenParts().date) {
    const ClientDataRecord& record = form.Record();
    form.BeginDateUndo(id, id == kBirthday ? record.Birthday : record.SessionDate, id == kBirthday ? 0 : 1);
  }
}

void ClientDataFields::OnPickerKillFocus(int id) {
  // An open calendar takes the focus from its picker without the user having left the field.
  // Writing and closing the undo part wait until the picker is really left.
  if (birthday_dropped_ || session_date_dropped_) return;
  host_.SetPickerFocusColour(id, false);
  host_.RepaintControl(id);
  if (!MayWrite()) return;
  if (id == kBirthday) WriteBirthday(true);
  if (id == kSessionDate) WriteSessionDate();
  // The record is read after the write, so a refused date is reported with the value that is still
  // stored.
  const ClientDataRecord& record = host_.Form().Record();
  host_.UndoDateLeft(id == kBirthday ? record.Birthday : record.SessionDate);
}

void ClientDataFields::OnPickerChange(int id) {
  if (!MayWrite()) return;
  CCDDlg& form = host_.Form();
  const LONG former = id == kBirthday ? WriteBirthday(true) : WriteSessionDate();
  const ClientDataRecord& record = form.Record();
  const LONG now = id == kBirthday ? record.Birthday : record.SessionDate;
  // A refused or unchanged date leaves the record at the former value, and then there is no change
  // to report.
  if (now != former) host_.UndoDateChanged(id, now, former);
}

void ClientDataFields::OnPickerDropDown(int id, bool dropped) {
  CCDDlg& form = host_.Form();
  if (id == kBirthday) {
    // The member holds back OnPickerKillFocus, and the form's own flag says the same to the form.
    // Both must change together on opening and on closing.
    birthday_dropped_ = dropped;
    form.birth_calendar_open_ = dropped;
  } else if (id == kSessionDate) {
    session_date_dropped_ = dropped;
    form.session_calendar_open_ = dropped;
  }
}

// ---- Radio groups ----

void ClientDataFields::SetSelectedRadio(Group group, int id) { selected_[group] = id; }

// The group is recognised by its first id and not by the array's address, so callers may pass a
// list of their own. With id -1, the state before a first choice, the existing radios of the group
// are unchecked and the selection becomes -1 again.
void ClientDataFields::CheckRadioGroup(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (ids[i] != id && Controls().Has(ids[i])) Controls().SetChecked(ids[i], false);
  if (Controls().Has(id)) Controls().SetChecked(id, true);
  // The group's selection follows, so that a later click on the re-checked radio is no change.
  if (ids[0] == kSexRadios[0]) selected_[kSexGroup] = id;
  if (ids[0] == kLevelRadios[0]) selected_[kLevelGroup] = id;
  if (ids[0] == kOperatorRadios[0]) selected_[kOperatorGroup] = id;
  if (ids[0] == kCurveRadios[0]) selected_[kCurveGroup] = id;
}

void ClientDataFields::OnRadioClicked(int id) {
  if (Contains(kSexRadios, 3, id)) ClickSex(id);
  if (Contains(kLevelRadios, 3, id)) ClickLevel(id);
  if (Contains(kOperatorRadios, 8, id) || Contains(kCurveRadios, 6, id)) ClickEvaluation(id);
}

void ClientDataFields::ClickSex(int id) {
  // The radio already selected is no change: no write, no undo step and no new layout.
  if (id == selected_[kSexGroup]) return;
  if (!MayWrite()) {
    // The check goes back to the radio that was selected before the click, since nothing is
    // stored.
    CheckRadioGroup(kSexRadios, 3, selected_[kSexGroup]);
    return;
  }
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  // The sex code is the radio's position in kSexRadios, and ShowStored relies on the same order to
  // find the radio again.
  const LONG sex = IndexOf(kSexRadios, 3, id);
  // Stores and writes the sex; false when the write failed.
  auto write_sex = [&]() {
    const ClientDataRecord before = record;
    const int before_id = selected_[kSexGroup];
    selected_[kSexGroup] = id;
    host_.SetSexIcon(sex);
    record.Sex = record.SessionSex = sex;
    record.SexChanged = record.SessionSexChanged = 1;
    // On a refusal Write has already restored the record and, through ShowStored, the sex icon.
    // What remains is to check the radio selected before, if there was one.
    if (!Write(kBothParts, before)) {
      if (before_id >= 0) CheckRadioGroup(kSexRadios, 3, before_id);
      return false;
    }
    host_.RefreshDietText();
    host_.RepaintControl(kDiet);
    return true;
  };
  if (id == kCateringGroup) {
    // No step and no salutation: the catering group has its own layout.
    ProgrammaticChangeScope quiet(form.filling_);
    if (write_sex()) host_.SwitchLayout(true);
    return;
  }
  // Carries the result out of the callback. The layout may change only after RecordSex is done,
  // because the callback still reads the salutation from its control.
  bool written = false;
  host_.RecordSex(record.Sex, Controls().Text(kSalutation), [&](LONG* new_sex, CString* new_text) {
    written = write_sex();
    if (written && form.ClientKey().GetTypeChar() == 'C') {
      Controls().SetText(kSalutation, SwapSalutation(Controls().Text(kSalutation), id == kMale));
      const CString salutation = Controls().Text(kSalutation);
      if (std::strcmp(salutation.c_str(), record.Salutation.c_str()) != 0) {
        // The salutation is a second write with its own copy, so a refusal takes back the
        // salutation alone and leaves the stored sex. The new sex and text are handed to the
        // recorder after both writes, so they are what was really kept.
        const ClientDataRecord unswapped = record;
        record.Salutation = salutation;
        record.SalutationChanged = 1;
        Write(kClientPart, unswapped);
      }
    }
    *new_sex = record.Sex;
    *new_text = Controls().Text(kSalutation);
  });
  if (written) host_.SwitchLayout(false);
}

void ClientDataFields::ClickLevel(int id) {
  if (id == selected_[kLevelGroup]) return;
  if (!MayWrite()) {
    CheckRadioGroup(kLevelRadios, 3, selected_[kLevelGroup]);
    return;
  }
  CCDDlg& form = host_.Form();
  ClientDataRecord& record = form.Record();
  // The write runs inside RecordChoice, which gets the old index beforehand and the new one from
  // the callback. That index is read back from selected_ and not taken from id, so a refused write
  // that re-checks the former radio reports the old index again.
  host_.RecordChoice(kLevelRadios, 3, IndexOf(kLevelRadios, 3, selected_[kLevelGroup]), [&]() -> LONG {
    const ClientDataRecord before = record;
    const int before_id = selected_[kLevelGroup];
    const SHORT level = static_cast<SHORT>(IndexOf(kLevelRadios, 3, id));
    selected_[kLevelGroup] = id;
    record.OptimisationStrength = level;
    // The Hamming distance follows from the level, so both fields are set and flagged in one write
    // and cannot come apart.
    record.HammingDistance = host_.HammingDistance(level);
    record.OptimisationStrengthChanged = record.HammingDistanceChanged = 1;
    if (Write(kSessionPart, before)) {
      CString distance;
      distance.Format("%d", record.HammingDistance);
      if (Controls().Has(kHamming)) Controls().SetText(kHamming, distance);
    } else if (before_id >= 0) {
      CheckRadioGroup(kLevelRadios, 3, before_id);
    }
    return IndexOf(kLevelRadios, 3, selected_[kLevelGroup]);
  });
}

void ClientDataFields::ClickEvaluation(int id) {
  const bool curve = Contains(kCurveRadios, 6, id);
  const Group group = curve ? kCurveGroup : kOperatorGroup;
  if (id == selected_[group] || !KTGetAllowLPOperator()) return;
  const int* ids = curve ? kCurveRadios : kOperatorRadios;
  const int count = curve ? 6 : 8;
  if (!MayWrite()) {
    CheckRadioGroup(ids, count, selected_[group]);
    return;
  }
  // The step keeps the radio's index and not the stored value: the eighth operator radio has index
  // 7 but stores 0 like the first, and an undo by value could not tell them apart.
  host_.RecordChoice(ids, count, IndexOf(ids, count, selected_[group]), [&]() -> LONG {
    const int index = IndexOf(ids, count, id);
    if (curve)
      ChangeCurveForm(id, kCurveValues[index]);
    else
      ChangeOperator(id, kOperatorValues[index]);
    return IndexOf(ids, count, selected_[group]);
  });
}

void ClientDataFields::ChangeOperator(int id, SHORT operator_kind) {
  ChangeEvaluation(kOperatorGroup, id, &ClientDataRecord::OperatorKind, &ClientDataRecord::OperatorKindChanged,
                   operator_kind);
}

void ClientDataFields::ChangeCurveForm(int id, SHORT curve_form) {
  ChangeEvaluation(kCurveGroup, id, &ClientDataRecord::CurveForm, &ClientDataRecord::CurveFormChanged, curve_form);
}

// The member pointers let operator and curve form share one course of action; field and flag must
// belong together, and the group picks the matching list of radios. MayWrite is not asked here, as
// ClickEvaluation does so before it records.
void ClientDataFields::ChangeEvaluation(Group group, int id, SHORT ClientDataRecord::*field,
                                        LONG ClientDataRecord::*flag, SHORT value) {
  const int* ids = group == kCurveGroup ? kCurveRadios : kOperatorRadios;
  const int count = group == kCurveGroup ? 6 : 8;
  ClientDataRecord& record = host_.Form().Record();
  // Read before CheckRadioGroup, which overwrites selected_ with the new radio.
  const int before_id = selected_[group];
  CheckRadioGroup(ids, count, id);
  const ClientDataRecord before = record;
  record.*field = value;
  record.*flag = 1;
  if (!Write(kSessionPart, before)) {
    // ShowStored leaves these two groups alone, so the former radio is put back here. The return
    // also keeps the fuzzy-set globals at the values that are still stored.
    CheckRadioGroup(ids, count, before_id);
    return;
  }
  UpdateFuzzyParameters();
}

// Takes the six values from the record and not from the controls, so a caller must have stored its
// change first. They are passed together, in single precision, whichever of them changed.
void ClientDataFields::UpdateFuzzyParameters() {
  const ClientDataRecord& record = host_.Form().Record();
  KDFuzzySetSetGlobals(record.OperatorKind, static_cast<float>(record.LP), static_cast<float>(record.SW3),
                       record.CurveForm, static_cast<float>(record.InitialSlope), static_cast<float>(record.EndSlope));
}
