// The condensator of the shopping list: it names what is bought rather than what is eaten, replacing an
// item's food by the base entry of its family in the search table BLSKURZ (a prepared food by its raw
// form) and converting the amount to buy when it does.

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "brunok/nutrients.h"
#include "brunok/shopping.h"
#include "common/lists/shop_list_item.h"
#include "core/module_tag.h"
#include "framework/ansi_literal.h"
#include "nutrients/nutrient_cache.h"
#include "records/search_recs.h"
#include "win/export_guard.h"

namespace {

// Callers open one shared condensator with a mode, pass it shopping items one at a time, and close
// it again. For each item the food key is split into its code characters, these select a rule, and
// the rule moves a single table cursor to the replacing entry. The item's new key and names are
// then read from wherever that cursor stands, so nothing may move it in between. The replaced key
// is kept as a sub-key, and the amount conversion compares it with the new one. Modes 2 and 3
// convert the amount; with other modes it stays as it was.
constexpr DWORD kRatioList = 512;
constexpr const char* kRecipeMessage = "Fehler, Rezepte sollten aufgelöst sein"_ansi;

struct Code {
  CString type, provider, kind, group, ident;
  char Kind() const { return kind.IsEmpty() ? '\0' : kind[0]; }
  char Group() const { return group.IsEmpty() ? '\0' : group[0]; }
  char Ident(int i) const { return i < ident.GetLength() ? ident[i] : '\0'; }
};

bool IsCodeType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// For a type outside IsCodeType only type and provider are filled, so Kind(), Group() and Ident()
// then yield '\0'. In the other case a missing kind or group becomes a blank, and the ident is at
// most the five characters from position 10, fewer if the text ends earlier.
Code CodeOf(const CFK& key) {
  Code code;
  code.type = CString(key.GetTypeChar());
  code.provider = key.GetProvider();
  if (!IsCodeType(key.GetTypeChar())) return code;
  code.kind = CString(key.m_text[8] ? key.m_text[8] : ' ');
  code.group = CString(key.m_text[9] ? key.m_text[9] : ' ');
  code.ident = CString(key.m_text + 10, static_cast<int>(strnlen(key.m_text + 10, 5)));
  return code;
}

bool Blank(const CString& text) { return text.IsEmpty() || text[0] == ' '; }

// The key through its text form, as the shopping list keeps keys.
CFK Normalised(const CFK& key) {
  const std::string text = key.GetKeyText().c_str();
  std::string parts[3];
  int count = 0;
  // Runs of blanks produce no empty parts, each part is cut to ten characters, and text after the
  // third part is ignored. With no parts or exactly two, the key is returned unchanged.
  for (std::size_t at = 0; at < text.size() && count < 3;) {
    const std::size_t blank = text.find(' ', at);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    if (end > at) parts[count++] = text.substr(at, std::min<std::size_t>(end - at, 10));
    at = end + 1;
  }
  CFK normalised = key;
  if (count == 3)
    normalised.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), nullptr);
  else if (count == 1)
    normalised.SetFromText(parts[0].c_str(), 'b');
  return normalised;
}

// The code is kind, group and ident joined, so "K", "1" and "20114" give "K120114". Without a
// usable type or provider it is read as a plain code of type 'b'.
CFK KeyOfEntry(const CString& type, const CString& provider, const CBlsKurzRec& entry) {
  const CString code = entry.Art + entry.Gruppe + entry.Ident;
  CFK key;
  if (Blank(type) || Blank(provider))
    key.SetFromText(code.c_str(), 'b');
  else
    key.SetParts(type[0], provider.c_str(), code.c_str(), "    ");
  return Normalised(key);
}

// A word, a comma, a blank and a preparation: the word alone.
CString FirstWord(const CString& name) {
  const int blank = name.Find(' ');
  if (blank < 0) return name;
  // The character before the blank goes too: in "Kaffee, roh" the blank is at 7, and the first 6
  // characters leave "Kaffee".
  return blank <= 1 ? CString() : name.Left(blank - 1);
}

class Condensator {
 public:
  Condensator(LONG mode, LONG recipes_resolved) : mode_(mode), recipes_resolved_(recipes_resolved) {
    // Mode 2 reads nutrients for every item: its own opening keeps the cache from the first item to the
    // last, whatever other reads open and close in between.
    if (mode_ == 2) holds_cache_ = OpenNutrientCache() != nullptr;
  }
  ~Condensator() {
    if (holds_cache_) CloseNutrientCache(0);
  }
  // A copy would carry holds_cache_ along and close the same cache opening a second time.
  Condensator(const Condensator&) = delete;
  Condensator& operator=(const Condensator&) = delete;

  BOOL Condense(const ShopListItem& in, ShopListItem& out);

 private:
  enum class Rule { keep, fixed_20114, first_of_family, fixed_00000, same_food, general };

  Rule Choose(const Code& c) const;
  // Layout 2 has type and provider in its key; the other layouts search by kind, group and ident
  // alone, so there the entry found may belong to another provider.
  BOOL Find(const Code& c, const CString& ident) {
    if (search_.GetLayoutMode() == 2)
      return search_.FindKey5(c.type.c_str(), c.provider.c_str(), c.kind.c_str(), c.group.c_str(), ident.c_str());
    return search_.FindKey3(c.kind.c_str(), c.group.c_str(), ident.c_str());
  }
  // An empty range counts as failure. The range stays set afterwards, which is why Condense resets
  // it before each item.
  BOOL RangeWithPrefix(const Code& c, const CString& prefix) {
    const BOOL set = search_.GetLayoutMode() == 2
                         ? search_.SetRangePrefix5(c.type.c_str(), c.provider.c_str(), c.kind.c_str(), c.group.c_str(),
                                                   prefix.c_str(), prefix.c_str())
                         : search_.SetRangePrefix3(c.kind.c_str(), c.group.c_str(), prefix.c_str(), prefix.c_str());
    return set && !search_.IsEmpty();
  }
  // Walks the range for the first entry whose ident's fourth character is one of the wanted and whose
  // fifth is neither 4 nor 5.
  BOOL Walk(bool backwards, const char* fourth) {
    for (BOOL row = backwards ? search_.Last() : search_.First(); row;
         row = backwards ? search_.Prior() : search_.Next())
      if (search_.Ident.GetLength() >= 5 && std::strchr(fourth, search_.Ident[3]) && search_.Ident[4] != '4' &&
          search_.Ident[4] != '5')
        return 1;
    return 0;
  }
  BOOL General(const Code& c);
  void ConvertAmount(ShopListItem& out, const ShopListItem& in) const;

  CBlsKurzRec search_{0};
  LONG mode_;
  LONG recipes_resolved_;
  bool holds_cache_ = false;
};

// The order of the tests matters: type 'X' and the kinds '9' and 'A' are kept before any later
// rule can see them. A short ident reads as '\0', which passes the "less than" tests. For example,
// kind K, group 1, ident "12345" has '3' below '5' and '1' below '3', so it takes the fixed entry
// 20114.
Condensator::Rule Condensator::Choose(const Code& c) const {
  const char t = c.type.IsEmpty() ? '\0' : c.type[0];
  const char k = c.Kind(), g = c.Group();
  if (t == 'X' || (t == 'b' && (k == '2' || k == '3' || k == '4')) || k == '9' || k == 'A') return Rule::keep;
  if (k == 'K' && g == '1' && c.Ident(2) < '5' && c.Ident(0) < '3') return Rule::fixed_20114;
  if (k == 'M' && g == '1') return Rule::first_of_family;
  if (k == 'E' && g == '1' && c.Ident(2) != '5' && c.Ident(0) == '1') return Rule::fixed_00000;
  if ((k == 'U' && g == '6' && c.ident == "81122") || k == 'X' || k == 'Y') return Rule::same_food;
  return Rule::general;
}

// For ident "12332" the range "123" is walked from its end for a fourth character 1 or 0; failing
// that, the range "12" is walked from its start, first for 1 and then for 0.
BOOL Condensator::General(const Code& c) {
  if (!RangeWithPrefix(c, c.ident.Left(3))) return 0;
  if (Walk(true, "10")) return 1;
  // Nothing raw in the close family: the wider one, raw forms first; else the first entry of the close one.
  if (!RangeWithPrefix(c, c.ident.Left(2))) return RangeWithPrefix(c, c.ident.Left(3)) && search_.First();
  if (Walk(false, "1") || Walk(false, "0")) return 1;
  return search_.Last();
}

// Returns 0 when the table is not open, when a recipe turns up although recipes should be
// resolved, or when no entry is found; by then at most the two amounts of the output have been
// written.
BOOL Condensator::Condense(const ShopListItem& in, ShopListItem& out) {
  if (!search_.IsOpen()) return 0;
  const Code c = CodeOf(in.m_key);
  search_.ResetRange();
  out.m_amount = out.m_second_amount = in.m_amount;
  const char t = c.type.IsEmpty() ? '\0' : c.type[0];
  const char k = c.Kind();
  if (recipes_resolved_ && (t == 'R' || (t == 'b' && (k == '0' || k == 'X' || k == 'Y')))) {
    ShowNutrientNotice(kRecipeMessage);
    return 0;
  }
  const Rule rule = Choose(c);
  if (rule == Rule::keep) {
    out.Assign(in);
    out.AddSubKey(in.m_key);
    out.m_name = in.m_name;
    out.m_second_name = in.m_second_name;
    return 1;
  }
  BOOL found = 0;
  switch (rule) {
    case Rule::fixed_20114:
      found = Find(c, "20114");
      break;
    case Rule::first_of_family:
      found = RangeWithPrefix(c, c.ident.Left(3)) && search_.First();
      break;
    case Rule::fixed_00000:
      found = Find(c, "00000");
      break;
    case Rule::same_food:
      found = Find(c, c.ident);
      break;
    default:
      found = General(c);
      break;
  }
  if (!found) return 0;
  // These two rules take type and provider from the entry found; the others keep those of the
  // item.
  const bool entry_owner = rule == Rule::fixed_20114 || rule == Rule::first_of_family;
  const CFK key =
      entry_owner ? KeyOfEntry(search_.FKType, search_.FKProvider, search_) : KeyOfEntry(c.type, c.provider, search_);
  const CString entry_name = search_.ST;
  out.Assign(in);
  out.AddSubKey(in.m_key);
  out.m_key = key;
  out.m_second_name = entry_name;
  if (rule == Rule::fixed_20114)
    out.m_name = FirstWord(entry_name);
  else if (rule != Rule::same_food)
    out.m_name = entry_name;
  // Fresh foods are bought as such: "frisch" and the blank before it leave the name.
  if (const int f = out.m_name.Find("frisch"); f >= 0) {
    const int length = out.m_name.GetLength();
    // "Tomate frisch gegart" has "frisch" at 7: the first 6 characters and the tail " gegart" give
    // "Tomate gegart". The tail is kept only if at least two characters follow the word.
    const CString tail = f + 6 < length - 1 ? out.m_name.Mid(f + 6) : CString();
    CString name = f <= 1 ? CString() : out.m_name.Left(f - 1);
    if (!name.IsEmpty() && name[name.GetLength() - 1] == ' ') name = name.Left(std::max(0, name.GetLength() - 2));
    out.m_name = name + tail;
    // The entry's name, set as second name above, would bring "frisch" back, so the item's own
    // second name returns.
    out.m_second_name = in.m_second_name;
  }
  ConvertAmount(out, in);
  return 1;
}

// Only a step from a prepared form (fourth character above 1) to a raw one (below 2) converts, and
// only m_second_amount changes.
void Condensator::ConvertAmount(ShopListItem& out, const ShopListItem& in) const {
  if (out.SubKeyCount() == 0) return;
  const Code prepared = CodeOf(*out.SubKey(0)), raw = CodeOf(out.m_key);
  if (!(prepared.Ident(3) > '1' && raw.Ident(3) < '2')) return;
  if (mode_ == 2) {
    NutrientCacheOpening cache;
    if (!cache.operator->()) return;
    FoodstuffNutrients* eaten = KLFoodstuffNewFoodList(nullptr, &in.m_key);
    FoodstuffNutrients* bought = KLFoodstuffNewFoodList(nullptr, &out.m_key);
    if (eaten && bought && cache->ReadNutrients(eaten, kRatioList) > 0 &&
        cache->ReadNutrients(bought, kRatioList) > 0 && eaten->m_count > 0 && bought->m_count > 0 &&
        bought->m_entries[0].m_value > 0) {
      // The first nutrient value of each list is compared. With 30 in the eaten food and 20 in the
      // bought one the ratio is 1.5, so 150 eaten become 100 to buy. Both tests for a positive
      // value prevent a division by zero.
      const double ratio = eaten->m_entries[0].m_value / bought->m_entries[0].m_value;
      if (ratio > 0) out.m_second_amount = out.m_amount / ratio;
    }
    KLFoodstuffNewFoodList(eaten, nullptr);
    KLFoodstuffNewFoodList(bought, nullptr);
    return;
  }
  if (mode_ != 3) return;
  const char k = raw.Kind(), g = raw.Group(), i0 = raw.Ident(0), i1 = raw.Ident(1);
  double factor = 0;  // none: the amount to buy stays
  // Mode 3 uses fixed factors chosen by the raw food's code: 300 become 100 with one third, 120
  // with 0.4 and 75 with 0.25.
  if (k == 'C' && (g == '1' || (g == '3' && i0 != '4')))
    factor = 1.0 / 3;
  else if (k == 'E' && g >= '4' && g <= '8')
    factor = 0.4;
  else if (k == 'H' && g == '7' && (i0 == '2' || i0 == '3'))
    factor = 1.0 / 3;
  else if (k == 'H' && g == '7' && i0 == '4' && (i1 == '0' || i1 == '1'))
    factor = 0.4;
  else if (k == 'H' && g == '7' && i0 == '4' && i1 == '2')
    factor = 0.25;
  if (factor > 0) out.m_second_amount = out.m_amount * factor;
}

// Never destroyed at exit: closing touches the cache, which the library's shutdown ends explicitly.
std::unique_ptr<Condensator>& OpenCondensator() {
  static auto* condensator = new std::unique_ptr<Condensator>();
  return *condensator;
}

}  // namespace

BRUNOK_API void BrunokOpenBLSCondensator(LONG mode, LONG recipes_resolved) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    // The old condensator is destroyed first, so its cache opening is closed before the new one
    // makes its own.
    OpenCondensator().reset();
    OpenCondensator() = std::make_unique<Condensator>(mode, recipes_resolved);
  });
}

BRUNOK_API void BrunokCloseBLSCondensator() {
  win::GuardExport(kBrunokModule, __func__, [] { OpenCondensator().reset(); });
}

// Creates and frees in one call: null returns a new item that the caller owns, and an item passed
// in is deleted and null comes back.
BRUNOK_API ShopListItem* BrunokGetCondensedNumFK(ShopListItem* item) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<ShopListItem*>(nullptr), [&]() -> ShopListItem* {
    if (!item) return new ShopListItem;
    delete item;
    return nullptr;
  });
}

BRUNOK_API LONG BrunokUseBLSCondensator(const ShopListItem* in, ShopListItem* out) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!in || !out || !OpenCondensator()) return 0;
    return OpenCondensator()->Condense(*in, *out);
  });
}
