/*
 * Turns a plan's collected shopping items into list lines, copy text and print text. CondenseList
 * builds a second list from the caller's source list. UpdateSeparators sorts either one and puts
 * group lines into it, and FillList scales, rounds and writes the one shown. Separators stand in
 * the same pointer arrays as the foods and are recognised through the group list, so the groups
 * must be loaded before separators can be inserted or removed. The built lines hold raw item
 * pointers and go stale once their list is condensed or separated again, until FillList runs anew.
 */
#include "shopping/shop_list_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "brunok/search_tables.h"
#include "brunok/shopping.h"
#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

// The test for a zero type comes first because strchr also finds the terminating zero, so an empty
// key would otherwise count as a group type.
bool HasGroupType(const CFK& key) { return key.GetTypeChar() && std::strchr("?BRUXb", key.GetTypeChar()); }

// "%.1f" of the amount has only zeros, points and commas after its first character: 6000, 40, 3.
bool IsOneDigitValue(double amount) {
  // 45 prints as "45.0" and fails at the 5, 40 prints as "40.0" and passes. The comma is accepted
  // because the C locale decides the decimal sign.
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", amount);
  for (const char* p = text + 1; *p; ++p)
    if (*p != '0' && *p != '.' && *p != ',') return false;
  return true;
}

// The next multiple of the step at or above the amount: a multiple already stays.
double RoundUpToMultiple(double amount, double step) {
  // 347 at step 50 gives 6.94 steps, so 7 steps or 350. The tolerance keeps a quotient such as
  // 3.0000000000001 from being lifted to 4 steps.
  const double steps = amount / step;
  const double whole = std::round(steps);
  if (std::fabs(steps - whole) < 1e-9) return whole * step;
  return std::ceil(steps) * step;
}

// The group key of an item's Art: "b" with the Art at position 8.
CFK GroupKeyOf(const CFK& key) {
  // Types without an Art keep the blank in the first place. A zero byte there is also turned into
  // a blank, since it would end the text at once.
  char text[8] = "       ";
  if (HasGroupType(key) || key.GetTypeChar() == 'B') text[0] = key.RawText()[8];
  if (!text[0]) text[0] = ' ';
  return CFK(text, 'b');
}

// Type letter and provider, for type B also the Art: a new run gets a separator.
CString RunText(const CFK& key) {
  CString run(key.GetTypeChar());
  run += key.GetProvider();
  if (key.GetTypeChar() == 'B') run += key.RawText()[8];
  return run;
}

const ShopListItem* ItemAt(const CPointerArray& list, int i) { return static_cast<ShopListItem*>(list.GetAt(i)); }

// The last blank of the text becomes a tab.
void LastBlankToTab(CString& text) {
  const int blank = text.ReverseFind(' ');
  if (blank >= 0) text.SetAt(blank, '\t');
}

CString Decimal(LONG value) {
  CString text;
  text.Format("%ld", static_cast<long>(value));
  return text;
}

}  // namespace

// An amount up to 1 becomes 1 at every step but 1, and testing for zero or less first keeps log10
// in its domain.
double RoundShopAmount(double amount, int step) {
  if (step == 1) return amount;
  const bool one_digit = IsOneDigitValue(amount);
  if (amount <= 0 || std::log10(amount) <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(amount)));
  // Amounts with one leading digit are left alone before any step applies: 6000 at step 1000 would
  // otherwise go up to 10000.
  if (one_digit) return std::floor(amount);
  // The step is half the amount's power of ten: 347 has power 100, step 50 and becomes 350; 1234
  // has step 500 and becomes 1500.
  if (step == 100) return RoundUpToMultiple(amount, power * 0.5);
  if (step == 1000) {
    // Below 10 g half a power of ten cut to whole grams is 0: one gram is the least step.
    const double size = amount >= 1000 ? 5 * power : std::max(1.0, std::floor(power * 0.5));
    return RoundUpToMultiple(amount, size);
  }
  // Up to the next whole gram, 347.2 to 348. The small deduction keeps floating-point noise just
  // above a whole number from adding a gram.
  return std::ceil(amount - 1e-9);
}

CString FormatShopAmount(double amount, int step) {
  CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 1);
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = amount;
  quantity.SetUnit("g");
  char text[41] = {};
  CString formatted(quantity.Format(text, sizeof text));
  if (step == 1) return formatted;
  // Only the part before the first blank goes through the correction to whole numbers; the blank
  // and the unit are put back behind it. A text without a blank is treated as number throughout.
  const int blank = formatted.Find(' ');
  CString number = blank >= 0 ? formatted.Left(blank) : formatted;
  char digits[64] = {};
  std::snprintf(digits, sizeof digits, "%s", number.c_str());
  CString result(KNutCorrectFixedUnitFixedCommaText(digits, 0));
  if (blank >= 0) result += formatted.Mid(blank);
  return result;
}

// Looks at the form of the key alone, so a caller's item of that form passes too. CondenseList
// therefore also asks FindGroup before it skips a row.
bool IsShopSeparator(const CFK& key) {
  if (!HasGroupType(key)) return false;
  CString tail = key.GetKeyTail();
  tail.TrimRight();
  return tail.GetLength() == 1;
}

// Decides by the character after the Art. Keys of other types also give 0, so 0 alone does not
// prove a separator; UpdateSeparators compares the whole key before it deletes.
int ClassifyShopRow(const CFK* key) {
  if (!key) return -1;
  if (!HasGroupType(*key)) return 0;
  const char gruppe = key->RawText()[9];
  return gruppe == '\0' || gruppe == ' ' ? 0 : 1;
}

// Even modes ascend and odd ones are negated. Amounts are compared by m_amount, while FillList
// shows the scaled m_second_amount in the main column.
int CompareShopItems(const ShopListItem& a, const ShopListItem& b, int mode) {
  int order = 0;
  switch (mode) {
    case 1:
    case 2:
      order = std::memcmp(a.m_key.m_text, b.m_key.m_text, CFK::kTextSize);
      break;
    case 3:
    case 4:
      order = std::strcmp(a.m_name.c_str(), b.m_name.c_str());
      break;
    default:
      order = a.m_amount < b.m_amount ? -1 : a.m_amount > b.m_amount ? 1 : 0;
      break;
  }
  order = order < 0 ? -1 : order > 0 ? 1 : 0;
  return mode % 2 ? -order : order;
}

ShopListModel::ShopListModel(const CFK& plan, CString plan_text, LONG persons_now, CPointerArray* source)
    : plan_(plan), plan_text_(std::move(plan_text)), source_(source) {
  // At least 1, because FillList divides by persons_at_opening.
  persons = persons_at_opening = std::max<LONG>(1, persons_now);
}

// The separators in the caller's list were allocated here, so they are taken out before the model
// goes. The source list must still exist at this point, and it is left sorted by the current mode.
ShopListModel::~ShopListModel() {
  RemoveSeparators();
  ClearCondensedList();
}

void ShopListModel::LoadGroupList() {
  std::vector<ShopGroup> groups;
  CFK bls;
  bls.SetParts('B', "LS", "       ", nullptr);
  CFK own;
  own.SetFromText("X__            ", 0);
  for (const CFK& key : {bls, own}) {
    CategoryListRequest request;
    request.mode = 1;
    KLGetLMListFK(&key, &request);
    for (int i = 0; i < request.list.GetCount(); ++i) {
      const auto* entry = static_cast<const CategoryListEntry*>(request.list.GetAt(i));
      // The groups stand by their Art alone, as the separators' keys do, whatever layout the table has.
      groups.push_back({GroupKeyOf(entry->key), entry->name});
    }
    KLRemoveLMList(&request);
  }
  SetGroupList(std::move(groups));
}

// Separators already in a list are found again only through their group. Call RemoveSeparators
// before exchanging the groups, or lines of a dropped group stay behind as ordinary rows.
void ShopListModel::SetGroupList(std::vector<ShopGroup> groups) {
  groups_ = std::move(groups);
  // Stable, so when two groups share a key the one loaded first stays in front, and FindGroup
  // returns that one.
  std::stable_sort(groups_.begin(), groups_.end(), [](const ShopGroup& a, const ShopGroup& b) {
    return std::memcmp(a.key.m_text, b.key.m_text, CFK::kTextSize) < 0;
  });
}

// The binary search needs the same byte order that SetGroupList sorts by. The pointer is valid
// until the groups are replaced.
const ShopGroup* ShopListModel::FindGroup(const CFK& key) const {
  const auto it = std::lower_bound(groups_.begin(), groups_.end(), key, [](const ShopGroup& group, const CFK& k) {
    return std::memcmp(group.key.m_text, k.m_text, CFK::kTextSize) < 0;
  });
  if (it == groups_.end() || std::memcmp(it->key.m_text, key.m_text, CFK::kTextSize) != 0) return nullptr;
  return &*it;
}

void ShopListModel::ClearCondensedList() {
  for (int i = 0; i < condensed_.GetCount(); ++i) delete static_cast<ShopListItem*>(condensed_.GetAt(i));
  condensed_.RemoveAll();
}

// Rebuilds the condensed list from scratch; an empty source leaves it empty. The lines vector is
// kept sorted by key during the run so that each converted item finds its basic food by binary
// search.
void ShopListModel::CondenseList() {
  const bool separated = separators;
  UpdateSeparators(false, condensed_);
  ClearCondensedList();
  if (source_->GetCount() == 0) return;
  BrunokOpenBLSCondensator(swell_mode, xy_mode);
  const auto by_key = [](const void* a, const void* b) {
    return std::memcmp(static_cast<const ShopListItem*>(a)->m_key.m_text,
                       static_cast<const ShopListItem*>(b)->m_key.m_text, CFK::kTextSize) < 0;
  };
  std::vector<ShopListItem*> lines;
  for (int i = 0; i < source_->GetCount(); ++i) {
    const ShopListItem* item = ItemAt(*source_, i);
    if (IsShopSeparator(item->m_key) && FindGroup(item->m_key)) continue;
    // The record is handed back to the same function at the end of each turn, so whatever is kept
    // is copied into a line of the model's own.
    ShopListItem* record = BrunokGetCondensedNumFK(nullptr);
    if (BrunokUseBLSCondensator(item, record)) {
      const auto it = std::lower_bound(lines.begin(), lines.end(), record, by_key);
      if (it != lines.end() && (*it)->m_key == record->m_key) {
        (*it)->m_amount += item->m_amount;
        // New and merged lines both buy what the condensator converted.
        (*it)->m_second_amount += record->m_second_amount;
        (*it)->AddSubKey(item->m_key);
      } else {
        auto* line = new ShopListItem;
        line->Assign(*record);
        lines.insert(it, line);
      }
    } else {
      auto* line = new ShopListItem;
      line->Assign(*item);
      // An unconverted item gets its own line even when the key is already there, placed behind
      // its equals in source order. A later converted item may still be added to the first of
      // them.
      lines.insert(std::upper_bound(lines.begin(), lines.end(), line, by_key), line);
    }
    BrunokGetCondensedNumFK(record);
  }
  BrunokCloseBLSCondensator();
  for (ShopListItem* line : lines) condensed_.Add(line);
  UpdateSeparators(separated, condensed_);
}

// Equal items keep their previous order. Only the pointers are rearranged; the items stay where
// they are.
void ShopListModel::SortList(CPointerArray& list) const {
  std::vector<ShopListItem*> items;
  for (int i = 0; i < list.GetCount(); ++i) items.push_back(static_cast<ShopListItem*>(list.GetAt(i)));
  const int mode = sort_mode;
  std::stable_sort(items.begin(), items.end(),
                   [mode](const ShopListItem* a, const ShopListItem* b) { return CompareShopItems(*a, *b, mode) < 0; });
  list.RemoveAll();
  for (ShopListItem* item : items) list.Add(item);
}

void ShopListModel::PresortLists() {
  UpdateSeparators(separators, condensed_);
  UpdateSeparators(separators, *source_);
}

void ShopListModel::UpdateSeparators(bool on, CPointerArray& list) {
  // Separators are the model's own lines: they come out before every sort, so that each goes back
  // before its group wherever the sort put that group.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    // Running backwards keeps the indices still to be visited valid after RemoveAt.
    auto* item = static_cast<ShopListItem*>(list.GetAt(i));
    if (ClassifyShopRow(&item->m_key) == 1) continue;
    const ShopGroup* group = FindGroup(GroupKeyOf(item->m_key));
    if (!group || group->key != item->m_key) continue;
    delete item;
    list.RemoveAt(i);
  }
  SortList(list);
  if (!on) return;
  CString previous;
  for (int i = 0; i < list.GetCount(); ++i) {
    const ShopListItem* item = ItemAt(list, i);
    const CString run = RunText(item->m_key);
    // A separator marks a run, not a group: sorted by name or amount, rows with the Arts C, C, D,
    // C get three separators, two of them for C.
    if (i > 0 && run == previous) continue;
    previous = run;
    const CFK group_key = GroupKeyOf(item->m_key);
    const ShopGroup* group = FindGroup(group_key);
    if (!group || group->key == item->m_key) continue;
    auto* separator = new ShopListItem;
    separator->m_key = group_key;
    separator->Set(0, 0, 0, (CString("  ") + group->name).c_str(), 0, nullptr, nullptr, 0, 0, 0, 0);
    list.InsertAt(i, separator);
    // The item has moved to i + 1; this passes over it, and the loop's own step reaches the next
    // row.
    ++i;
  }
}

void ShopListModel::RemoveSeparators() {
  UpdateSeparators(false, condensed_);
  if (source_) UpdateSeparators(false, *source_);
}

CString ShopListModel::PersonsText() const {
  return Decimal(persons) + " " + T(persons == 1 ? 3240010 : 3240011);
}

CString ShopListModel::Title() const {
  return CString(T(3240012)) + plan_.GetDisplayText() + " " + plan_text_ + T(3240017) + PersonsText();
}

// Counts foods only, from the last FillList: 12 lines with 3 separators give 9.
CString ShopListModel::CountText() const {
  return CString(T(3240008)) + Decimal(static_cast<LONG>(lines_.size()) - separator_count_) + T(3240009);
}

void ShopListModel::FillList() {
  CPointerArray& list = Shown();
  lines_.clear();
  separator_count_ = 0;
  const bool wide = summarize && show_keys;
  const CString plan_part = CString(T(3240015)) + plan_.GetDisplayText() + " " + plan_text_ + T(3240017) +
                            PersonsText();
  const CString summarized = summarize ? T(3240014) : "";

  copy_text_ = CString(T(3240013)) + summarized + plan_part + "\r\n\r\n";
  if (show_keys) copy_text_ += "SBLS(n)\tSBLS(E)\t";
  copy_text_ += T(3240016);
  if (show_keys) {
    copy_text_ = copy_text_.Left(copy_text_.ReverseFind('\t'));
    copy_text_ += "\tM (n)\t  \tM (E)\t  \r\n";
  } else {
    copy_text_.SetAt(copy_text_.GetLength() - 1, '\r');
    copy_text_ += "\n";
  }
  print_text_ = CString("Einkaufsliste ") + summarized + plan_part + "\n\nLebensmittel\tMenge\n";

  if (list.GetCount() > 0) {
    // The stored amounts are for persons_at_opening. Opened for 4 and now set to 6, the factor is
    // 1.5 and 200 g becomes 300 g before rounding.
    const double factor = static_cast<double>(persons) / static_cast<double>(persons_at_opening);
    // Must come before the loop, as it sorts the list and frees the old separators; pointers
    // stored in lines_ earlier would dangle.
    UpdateSeparators(separators, list);
    for (int i = 0; i < list.GetCount(); ++i) {
      const ShopListItem* item = ItemAt(list, i);
      CString key_part;
      CString sub_keys;
      if (show_keys) {
        key_part = item->m_key.GetDisplayText() + "\t";
        if (summarize) {
          if (item->SubKeyCount() > 0) {
            sub_keys = "[";
            for (int k = 0; k < item->SubKeyCount(); ++k)
              sub_keys += (k ? ", " : "") + item->SubKey(k)->GetDisplayText();
            sub_keys += "]";
          } else {
            sub_keys = "  ";
          }
        }
      }
      key_part += show_changed_names ? item->m_name : item->m_second_name;
      if (IsShopSeparator(item->m_key)) ++separator_count_;
      const double amount = factor * item->m_second_amount;
      // Rows without an amount get blanks instead of an empty text, so that LastBlankToTab finds
      // its blank here and does not break up the name.
      const CString amount_part = amount > 0 ? FormatShopAmount(RoundShopAmount(amount, rounding_step), rounding_step)
                                             : CString("   ");
      CString second;
      if (wide && amount > 0) second = "(" + FormatShopAmount(factor * item->m_amount, 1) + ")";

      CString line = key_part + "\t" + amount_part;
      if (wide) line += "\t" + second + "\t" + sub_keys;
      lines_.push_back({line, item});

      CString print;
      if (show_keys) {
        print = key_part + " " + sub_keys + " " + second + "\t" + amount_part;
        // The first tab stands between key and name; as a blank it puts both into one print
        // column.
        const int tab = print.Find('\t');
        if (tab >= 0) print.SetAt(tab, ' ');
      } else {
        print = key_part + "\t" + amount_part;
      }
      LastBlankToTab(print);
      print_text_ += print + "\n";

      CString copy = show_keys ? sub_keys + "\t" + key_part + "\t" + second + "\t" + amount_part
                               : key_part + "\t" + amount_part;
      // The blank in "347 g" becomes a tab, giving number and unit separate columns. With keys,
      // the second call then reaches the blank inside the bracketed amount, if there is one.
      LastBlankToTab(copy);
      if (show_keys) LastBlankToTab(copy);
      copy_text_ += copy + "\r\n";
    }
  }
  copy_text_ = CString(show_keys ? "6" : "2") + "\r\n" + copy_text_;
}
