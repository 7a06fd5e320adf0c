// The text filter file: blocks of tagged lines ("F0 name" ... "f9 name", then "@"), words separated by
// white space, CR LF at each line's end, "_" for a blank inside names and patterns.

#include <algorithm>

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "files/file_words.h"
#include "files/filter_errors.h"
#include "framework/ansi_literal.h"
#include "model/filter.h"
#include "model/filter_pool.h"
#include "model/merged_filter.h"
#include "win/codepage.h"
#include "win/interaction.h"

namespace {

constexpr const char* kFilterReader = "CKLFFilter::AscRead";

// A keyword's position is the key's value in the sort word, "s-bls" being 1. SortLine indexes the
// table and ReadSortWord searches it, so the order is part of the format.
constexpr const char* kSortKeys[] = {"s-undet", "s-bls", "s-desc", "s-own"};

struct KeywordPair {
  const char* off;
  const char* on;
  DWORD bit;
};
// The order here is the order of the words on the "fs" line; they are matched by position.
constexpr KeywordPair kSortFlags[] = {
    {"s-ascend", "s-descend", sort_word::kDescending},
    {"c-undet", "c-det", sort_word::kSummaryGiven},
    {"c-!bls", "c-bls", sort_word::kSummariseByBls},
    {"c-!desc", "c-desc", sort_word::kSummariseByName},
};

// An empty text would leave its line without the word the reader expects there.
CString WordOrBlank(const CString& text) { return text.IsEmpty() ? CString("_") : WordOfName(text); }

CString CodeOfWord(const CString& word) { return word == "_" ? CString() : word; }

// The five keywords of a sort line; an unknown one is recorded and leaves its bits 0.
DWORD ReadSortWord(CInFile& in, BOOL& ok) {
  DWORD word = 0;
  const CString key = ReadTextWord(in);
  const auto* found = std::find_if(std::begin(kSortKeys), std::end(kSortKeys), [&](const char* k) { return key == k; });
  if (found != std::end(kSortKeys)) {
    word |= DWORD(found - std::begin(kSortKeys));
  } else {
    RecordFilterError(kFilterReader, kSyntaxError, key);
    ok = 0;
  }
  // One word is read for each flag even after an error, so the line is used up and the next word
  // is a tag again.
  for (const KeywordPair& pair : kSortFlags) {
    const CString flag = ReadTextWord(in);
    if (flag == pair.on) {
      word |= pair.bit;
    } else if (flag != pair.off) {
      RecordFilterError(kFilterReader, kSyntaxError, flag);
      ok = 0;
    }
  }
  return word;
}

// Reads one code of a condition into its field; false (recorded) for a code too long for it.
bool ReadCode(CInFile& in, CKLFCompareValue& condition, bool reference) {
  const CString code = CodeOfWord(ReadTextWord(in));
  // The reader's limit of 255 characters lets an overlong code show here and be refused, not
  // silently shortened to a different code.
  if (code.GetLength() > CKLFCompareValue::kCodeLength) {
    RecordFilterError("CKLFCompareValue::AscRead", kSyntaxError, code);
    return false;
  }
  if (reference)
    condition.SetReference(code);
  else
    condition.SetNutrient(code);
  return true;
}

// Key 1 with only kDescending set gives "fs s-bls s-descend c-undet c-!bls c-!desc".
CString SortLine(DWORD word) {
  CString line = CString("fs ") + kSortKeys[word & sort_word::kKeyMask];
  for (const KeywordPair& pair : kSortFlags) line += CString(" ") + ((word & pair.bit) ? pair.on : pair.off);
  return line;
}

enum class Choice { overwrite, beside, cancel };

// Yes overwrites and No keeps both filters; any other result of the box cancels.
Choice AskOverwrite(const CString& name, const CString& unique_name) {
  const CString text = CString("Der Filter ") + name + " ist schon vorhanden! Soll er " + "überschrieben"_ansi +
                       " werden?\n\nWenn Sie 'Nein' " + "wählen"_ansi + ", wird der neue Filter unter dem Namen " +
                       unique_name + " gespeichert.";
  switch (win::ShowMessageBox(0, text, "Frage", MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL)) {
    case IDYES:
      return Choice::overwrite;
    case IDNO:
      return Choice::beside;
    default:
      return Choice::cancel;
  }
}

}  // namespace

// Reads the lines of one block up to its "f9" line. The pool has already taken the "F0" line and
// passes its name as expected, which the end line must repeat, while given is the name the filter
// receives: a block "A" stored as "B" still ends with "f9 A". Errors are recorded and reading goes
// on, so one pass can report several; the result is then 0.
BOOL CKLFFilter::AscRead(CInFile& in, const CString& expected, const CString& given) {
  Clear();
  CString end_name = expected;
  bool started = false;
  BOOL ok = 1;
  auto fail = [&](LONG code, const CString& info) {
    RecordFilterError(kFilterReader, code, info);
    ok = 0;
  };
  if (!expected.IsEmpty()) {
    m_name = given;
    started = true;
  }
  for (;;) {
    const CString word = ReadTextWord(in);
    TraceFilter(CString(kFilterReader) + ">>" + word);
    if (word.IsEmpty() && FileEnded(in)) {
      // A block that breaks off before its end line is incomplete, not a filter.
      fail(kNoEndMark, CString());
      return ok;
    }
    const CString tag = word.Left(2);
    if (tag == "F0") {
      // A further "F0" before the end line fails the block, but reading goes on with the new name,
      // which the end line must then match.
      fail(kSequenceError, word);
      m_name = end_name = NameOfWord(ReadTextWord(in));
      started = true;
      continue;
    }
    if (!started) fail(kSequenceError, word);
    if (tag == "fs") {
      m_has_sort_word = 1;
      m_sort_word = ReadSortWord(in, ok);
    } else if (tag == "fp") {
      m_has_pattern = 1;
      CString pattern = ReadTextWord(in, kPatternLength);
      pattern.Replace('_', ' ');
      // The writer puts "_" for an empty pattern, so a single blank is turned back into an empty
      // one.
      if (pattern == " ") pattern.Empty();
      m_pattern = std::make_unique<CString>(pattern);
    } else if (tag == "fb") {
      m_has_kind_mask = 1;
      if (!m_kind_mask) m_kind_mask = std::make_unique<CKLFKindMask>();
      m_kind_mask->SetFromText(ReadTextWord(in, CKLFKindMask::kKinds));
    } else if (tag == "fn") {
      m_has_condition = 1;
      if (!m_condition) m_condition = std::make_unique<CKLFCompareValue>();
      // Both codes are read before the outcome matters: stopping after a bad first one would leave
      // the second to be taken for a limit.
      if (!ReadCode(in, *m_condition, false)) ok = 0;
      if (!ReadCode(in, *m_condition, true)) ok = 0;
      for (double* limit : {&m_condition->m_lower, &m_condition->m_upper}) {
        const CString limit_word = ReadTextWord(in);
        if (!LimitOfWord(limit_word, *limit)) fail(kSyntaxError, limit_word);
      }
    } else if (tag == "ff") {
      m_has_allergen_part = 1;
      if (!m_allergen_part) m_allergen_part = std::make_unique<CKLFAllergenPart>();
      const CString text = ReadTextWord(in, 24);
      double mode = 0;
      in.ReadDouble(mode);
      m_allergen_part->m_mode = mode != 0 ? CKLFAllergenPart::kContaining : CKLFAllergenPart::kFree;
      m_allergen_part->SetFromContainsText(text);
    } else if (tag == "fo") {
      m_link_names.push_back(NameOfWord(ReadTextWord(in)));
    } else if (tag == "f9") {
      const CString name = NameOfWord(ReadTextWord(in));
      // Case is ignored here. A wrong name fails the block but still ends it, so the next block is
      // not swallowed.
      if (win::CompareNoCaseAnsi(name.view(), end_name.view()) != 0) fail(kWrongEndName, name);
      // Takes the closing "@", which the pool would otherwise meet where it expects "F0".
      ReadTextWord(in);
      return ok;
    } else {
      fail(kUnknownTag, word);
    }
  }
}

void CKLFFilter::AscWrite(COutFile& out) {
  SetTextMode(out);
  out << "F0 " << WordOrBlank(m_name).c_str() << NewLine;
  if (UsesPattern()) out << "fp " << WordOrBlank(*m_pattern).c_str() << NewLine;
  if (UsesKindMask()) out << "fb " << WordOrBlank(m_kind_mask->GetText()).c_str() << NewLine;
  if (UsesCondition()) {
    out << "fn " << WordOrBlank(m_condition->GetNutrient()).c_str() << " "
        << WordOrBlank(m_condition->GetReference()).c_str() << " " << LimitWord(m_condition->m_lower).c_str() << " "
        << LimitWord(m_condition->m_upper).c_str() << NewLine;
  }
  if (UsesAllergenPart())
    out << "ff " << m_allergen_part->ContainsText().c_str() << (m_allergen_part->m_mode ? " 1" : " 0") << NewLine;
  if (m_has_sort_word) out << SortLine(m_sort_word).c_str() << NewLine;
  for (const CKLFFilter* link : m_links) out << "fo " << WordOrBlank(link->m_name).c_str() << NewLine;
  out << "f9 " << WordOrBlank(m_name).c_str() << NewLine << "@" << NewLine;
}

// Adds the file's filters to the pool. For a name already present, mode 0 overwrites, 1 stores the
// new filter under a unique name and 2 asks. Returns 0 when all went well, 1 for an error or a
// link not found, and 2 after a cancel. Filters completed before an error or cancel stay in the
// pool.
LONG CKLFFilterPool::AscRead(CInFile& in, int mode) {
  if (mode < 0 || mode > 2) return 1;
  SetTextMode(in);
  std::vector<CKLFFilter*> read;
  RenamePairs renames;
  bool failed = false;
  bool cancelled = false;
  while (!failed && !cancelled && !FileEnded(in)) {
    const CString word = ReadTextWord(in);
    TraceFilter("CKLFFilterPool::AscRead>>" + word);
    if (word.IsEmpty()) continue;
    if (word.Left(2) != "F0") {
      RecordFilterError("CKLFFilterPool::AscRead", kSyntaxError, word);
      failed = true;
      break;
    }
    const CString name = NameOfWord(ReadTextWord(in));
    CKLFFilter* existing = GetAt(FindByName(name));
    auto block = std::make_unique<CKLFFilter>();
    if (existing == nullptr) {
      if (!block->AscRead(in, name, name)) {
        failed = true;
        break;
      }
      // Noted before the move empties block; the filter keeps its address when the pool takes it
      // over.
      read.push_back(block.get());
      Insert(std::move(block));
      continue;
    }
    CString unique_name = name;
    // Made before the choice because the question shows this name to the user.
    MakeUniqueName(unique_name);
    const Choice choice = mode == 0 ? Choice::overwrite : mode == 1 ? Choice::beside : AskOverwrite(name, unique_name);
    if (choice == Choice::cancel) {
      cancelled = true;
    } else if (choice == Choice::overwrite) {
      // Read aside and taken over only when complete: the filter keeps its identity, so that the links
      // of other filters to it stay, and a broken block leaves it as it was.
      if (!block->AscRead(in, name, name)) {
        failed = true;
        break;
      }
      existing->Clear();
      existing->Assign(*block);
      existing->m_link_names = std::move(block->m_link_names);
      read.push_back(existing);
    } else {
      // Links in this file that name the old filter must lead to the new one, so the pair is kept
      // for RenameLinks.
      renames.emplace_back(name, unique_name);
      if (!block->AscRead(in, name, unique_name)) {
        failed = true;
        break;
      }
      read.push_back(block.get());
      Insert(std::move(block));
    }
  }

  // RenameLinks searches by old name and needs this order. Being stable, the sort keeps pairs with
  // equal old names in file order, so links follow the first of them.
  std::stable_sort(renames.begin(), renames.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  bool all_links = true;
  // Runs after the whole file so that links to later blocks are found, and also after an error or
  // cancel, since the filters already added need their links. Renaming comes first because
  // resolving uses up the names.
  for (CKLFFilter* filter : read) {
    RenameLinks(*filter, renames);
    if (!ResolveLinks(*filter)) all_links = false;
  }
  if (cancelled) return 2;
  return !failed && all_links ? 0 : 1;
}

BOOL CKLFFilterPool::AscWriteAll(COutFile& out) {
  for (const auto& filter : filters_) filter->AscWrite(out);
  return out.error ? 0 : 1;
}

BOOL CKLFFilterPool::AscWrite(COutFile& out, const std::vector<int>& indices) {
  std::vector<CKLFFilter*> list;
  for (int index : indices) list.push_back(GetAt(index));
  bool failed = false;
  // The list grows while it is walked, hence the index: when filter 0 reaches filter 2, {0}
  // becomes {0, 2} and filter 2 is examined in turn. With distinct, valid indices, a list as long
  // as the pool already holds every filter, so the search stops there.
  for (std::size_t i = 0; i < list.size() && list.size() < filters_.size(); ++i) {
    CKLFFilter* filter = list[i];
    if (filter == nullptr) continue;
    if (filter->Combine(0, 0, 0, 1)) {
      for (CKLFFilter* reached : filter->GetMergedFilter()->m_filters)
        if (std::find(list.begin(), list.end(), reached) == list.end()) list.push_back(reached);
    } else {
      // A filter that cannot be combined is still written, without the filters it would have
      // reached, and the result is 0.
      RecordFilterError("CKLFFilterPool::AscWrite", kNestingTooDeep, filter->m_name);
      failed = true;
    }
    filter->DeleteMergedFilter();
  }
  if (out.error) return 0;
  for (CKLFFilter* filter : list)
    if (filter != nullptr) filter->AscWrite(out);
  return failed ? 0 : 1;
}
