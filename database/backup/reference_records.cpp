// The record writers of every part but the clients: headings, alternative names, kitchen units,
// servings, changes of food-table foods, food extensions, recipes with their pictures, recipe groups,
// providers and standard protocols.
#include <filesystem>
#include <string>
#include <system_error>

#include "backup/record_lines.h"
#include "backup/serialize.h"
#include "core/module_tag.h"
#include "framework/host_path.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"

namespace {

using record_lines::Join;
using record_lines::Number;
using record_lines::Token;
// Error reports below name a table by its numeric id; this turns the id into the table's true name
// for E1 and E2.
const auto NameOf = record_lines::TableNameOf;

// Type, provider (two blanks without one) and the code from position 8 (empty for the other types).
std::string HeadKey(const CFK& key) {
  // An absent provider still takes up its two places, so the key tail stays in the same column:
  // type b without a provider gives "b", four blanks, then the tail, just as a two-letter provider
  // would fill the middle.
  CString provider = key.GetProvider();
  if (provider.IsEmpty()) provider = "  ";
  return std::string(1, key.GetTypeChar()) + " " + provider.str() + " " + key.GetKeyTail().str();
}

void Trace(const char* text) { J(kBrunokModule, text); }

// Every row of a five-column key's range, until a row fails; no range or no row writes nothing.
template <typename Table, typename Write>
BOOL EachRowOfKey(Table& table, const CFK& key, Write write_row) {
  // The parts are copied out of the key before the walk, because the row writers passed in
  // overwrite that same key object with each row's key. The ident starts at the tail's third
  // character; art and gruppe before it go in as columns of their own.
  const CString type(key.GetTypeChar()), provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe(),
                                         ident = key.GetKeyTail().Mid(2);
  // The ident is given as lower and upper bound, so the range holds the rows of exactly this key.
  // A range that cannot be set counts as nothing to write, hence 1 and not a failure.
  if (!table.SetRange5(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str(), ident.c_str()))
    return 1;
  // A 0 from write_row ends the loop and becomes the result, but the range is still lifted below,
  // so the table is not left narrowed for its next user.
  BOOL ok = 1;
  if (!table.IsEmpty())
    for (BOOL more = table.First(); ok && more; more = table.Next()) ok = write_row();
  table.ResetRange();
  return ok;
}

// The line writer of a record: lines into the output, the trace around it.
struct Lines {
  // Holds a reference to the output, so lines land there in call order. Nothing is returned about
  // write errors; that is why every writer below ends with CheckOutput.
  COutFile& out;
  void operator()(const std::string& text) const {
    out.WriteText(text.c_str());
    out << NewLine;
  }
};

}  // namespace

// Writes one heading as a UT record. With actual set, the row under the table's cursor is taken as
// it stands; otherwise the key is searched for. In both cases key leaves with the key of the row
// used. The result is 1 also when there is nothing to write, and 0 for an output error or a
// refused message.
BOOL CKLSerialize::SerOutUeTr(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutUeTr:begin, Actual" : "CKLSerialize::SerOutUeTr:begin");
  // Headings belong to the current format alone. For another format the call succeeds at once,
  // writing nothing and leaving the counter as it was.
  if (!SerOutCurrentFormat()) return 1;
  if (OutputFailed()) return 0;
  if (!m_uetr) return 1;
  CBlsUetrRec& table = *m_uetr;
  if (!actual) {
    const CString provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe();
    const CString type(key.GetTypeChar()), ident = key.GetKeyTail().Mid(2);
    if (table.IsEmpty() ||
        !table.FindKey5(type.c_str(), provider.c_str(), art.c_str(), gruppe.c_str(), ident.c_str())) {
      // A key without a row is no error here. The done count moves for it only where
      // CountsUnwritten() says that such keys are counted too.
      if (CountsUnwritten()) writing_.CountDone(kCatHeadings);
      return 1;
    }
  }
  key = RowKey(2, table.FKType, table.FKProvider, table.Art, table.Gruppe, table.Ident);
  // A 0 from the message suppresses the record, yet the heading is still counted and the output
  // still checked; the 0 is returned at the end.
  BOOL ok = Message(CString(T(19990004)) + key.GetKeyTail(), GetProgressPosition());
  if (ok) {
    Lines line{out_};
    // A record is a head line with the key, then lines opened by a two-letter tag, then "@" to
    // close it. Values are parted by single blanks, so free text goes through Token, which
    // replaces its blanks: "Rote Beete" becomes "Rote_Beete".
    line(Join({"UT", HeadKey(key)}));
    line(Join({"bz", Token(table.HeadingText)}));
    line("@");
  }
  writing_.CountDone(kCatHeadings);
  if (!CheckOutput("CKLSerialize::SerOutUeTr")) return 0;
  Trace("CKLSerialize::SerOutUeTr:end");
  return ok;
}

// Alternative names and servings: every row of the key's range, one record each. A cancel stops the
// walk: the rows after it are not written and the writer fails.
BOOL CKLSerialize::SerOutAnml(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutAnml:begin, Actual" : "CKLSerialize::SerOutAnml:begin");
  if (!SerOutCurrentFormat()) return 1;
  if (OutputFailed()) return 0;
  if (!m_anml) return 1;
  CBlsAnmlRec& table = *m_anml;
  auto write_row = [&]() -> BOOL {
    // The caller's key follows the walk and afterwards names the last row visited.
    key = RowKey(2, table.FKType, table.FKProvider, table.Art, table.Gruppe, table.Ident);
    // Asked before the row's first line, so a cancel leaves no half record, and the row it falls
    // on is not counted either.
    if (!Message(CString(T(19990004)) + key.GetKeyTail(), GetProgressPosition())) return 0;
    Lines line{out_};
    line(Join({"AN", HeadKey(key)}));
    line(Join({"ba", Number(10, 0, table.NameNumber), Token(table.AlternateName)}));
    line("@");
    writing_.CountDone(kCatAltNames);
    return 1;
  };
  // With actual set, just the cursor's row is written, not the other rows of its key; otherwise
  // the whole range of the key is walked.
  const BOOL ok = actual ? write_row() : EachRowOfKey(table, key, write_row);
  if (!CheckOutput("CKLSerialize::SerOutAnml")) return 0;
  Trace("CKLSerialize::SerOutAnml:end");
  return ok;
}

// Writes one kitchen unit, looked up by its number or, with actual set, taken from the cursor. The
// number is passed by value, so unlike the key writers this one hands nothing back about the row
// it used.
BOOL CKLSerialize::SerOutKU(LONG number, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutKU:begin, Actual" : "CKLSerialize::SerOutKU:begin");
  if (!SerOutCurrentFormat()) return 1;
  if (OutputFailed()) return 0;
  if (!m_ku) return 1;
  CBlsKuRec& table = *m_ku;
  if (!actual && (table.IsEmpty() || !table.FindKey1(&number))) {
    if (CountsUnwritten()) writing_.CountDone(kCatKitUnits);
    return 1;
  }
  BOOL ok = Message(CString(T(19990004)) + table.Singular, GetProgressPosition());
  if (ok) {
    Lines line{out_};
    line(Join({"KU", Number(10, 0, table.UnitId)}));
    line(Join({"bs", Token(table.Singular)}));
    line(Join({"bm", Token(table.Plural)}));
    line("@");
  }
  writing_.CountDone(kCatKitUnits);
  if (!CheckOutput("CKLSerialize::SerOutKU")) return 0;
  Trace("CKLSerialize::SerOutKU:end");
  return ok;
}

// Works like SerOutAnml: one record for each row of the key's range, or the cursor's row alone
// with actual set.
BOOL CKLSerialize::SerOutSrvl(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutSrvl:begin, Actual" : "CKLSerialize::SerOutSrvl:begin");
  if (!SerOutCurrentFormat()) return 1;
  if (OutputFailed()) return 0;
  if (!m_srvl) return 1;
  CBlsSrvlRec& table = *m_srvl;
  auto write_row = [&]() -> BOOL {
    key = RowKey(2, table.FKType, table.FKProvider, table.Art, table.Gruppe, table.Ident);
    if (!Message(CString(T(19990004)) + key.GetKeyTail(), GetProgressPosition())) return 0;
    Lines line{out_};
    line(Join({"SL", HeadKey(key)}));
    line(Join({"sn", Number(10, 0, table.ServingNumber)}));
    // The same UnitId heads a KU record in SerOutKU, so this line ties the serving to its kitchen
    // unit; the fc line gives its grams with two decimals.
    line(Join({"ki", Number(10, 0, table.UnitId)}));
    line(Join({"fc", Number(6, 2, table.Grams)}));
    line("@");
    writing_.CountDone(kCatServings);
    return 1;
  };
  const BOOL ok = actual ? write_row() : EachRowOfKey(table, key, write_row);
  if (!CheckOutput("CKLSerialize::SerOutSrvl")) return 0;
  Trace("CKLSerialize::SerOutSrvl:end");
  return ok;
}

// Writes the user's changes to one food-table food. It does not depend on the current format and
// opens its table itself, so a table that cannot be opened is a failure here, while a food without
// a changed row is not.
BOOL CKLSerialize::SerOutChange(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutChange:begin, Actual" : "CKLSerialize::SerOutChange:begin");
  if (OutputFailed() || !SerDbOpen(kPartChange)) return 0;
  CBlsAendRec& table = *m_aend;
  // In layout mode 2 the rows are keyed by type, provider, art, gruppe and ident; in the other
  // layout by the last three alone. The search, the rebuilt key and the head line all have to
  // follow this same distinction.
  const bool newer = table.GetLayoutMode() == 2;
  if (!actual) {
    const CString type(key.GetTypeChar()), provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe(),
                                           ident = key.GetKeyTail().Mid(2);
    const BOOL found = !table.IsEmpty() && (newer ? table.FindKey5(type.c_str(), provider.c_str(), art.c_str(),
                                                                   gruppe.c_str(), ident.c_str())
                                                  : table.FindKey3(art.c_str(), gruppe.c_str(), ident.c_str()));
    if (!found) {
      if (CountsUnwritten()) writing_.CountDone(kCatChanges);
      return 1;
    }
  }
  key = RowKey(table.GetLayoutMode(), table.FKType, table.FKProvider, table.Art, table.Gruppe, table.Ident);
  BOOL ok = Message(CString(T(19990004)) + key.GetKeyTail(), GetProgressPosition());
  if (ok) {
    Lines line{out_};
    const std::string tail = (table.Art + table.Gruppe + table.Ident).str();
    // With art B, gruppe 1 and ident 234, the older layout writes "AE B1234"; layout mode 2 puts
    // the type and the provider before the tail.
    line(newer ? Join({"AE", HeadKey(key)}) : Join({"AE", tail}));
    // The letter tells whether the name was changed; the name follows in either case. The pt line
    // pairs its two numbers with their letters in the same way.
    line(Join({"bz", std::string(1, YesNoLetter(table.NameChanged)), Token(table.UserName)}));
    line(Join({"pt", std::string(1, YesNoLetter(table.PortionChanged)), Number(4, 1, table.PortionAmount),
               std::string(1, YesNoLetter(table.ThirdFlag)), Number(4, 1, table.ThirdValue)}));
    // Left out when both unit names are blank. When one of them has text, both places are written:
    // an empty singular with the plural "Stk" gives "eh", two blanks, "Stk".
    if (!IsBlankText(table.UnitSingular) || !IsBlankText(table.UnitPlural))
      line(Join({"eh", Token(table.UnitSingular), Token(table.UnitPlural)}));
    line("@");
  }
  writing_.CountDone(kCatChanges);
  if (!CheckOutput("CKLSerialize::SerOutChange")) return 0;
  Trace("CKLSerialize::SerOutChange:end");
  return ok;
}

// Writes one own food with its nutrient values: the food's row comes from one table, its values
// from a second one narrowed to that food. In contrast to SerOutChange, a key that is not found is
// reported and fails the call.
BOOL CKLSerialize::SerOutExt(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutExt:begin, Actual" : "CKLSerialize::SerOutExt:begin");
  if (OutputFailed() || !SerDbOpen(kPartExt)) return 0;
  CBlsExtSRec& ext = *m_ext_s;
  CBlsExtIRec& values = *m_ext_i;
  const bool newer = ext.GetLayoutMode() == 2;
  if (!actual) {
    const CString type(key.GetTypeChar()), provider = key.GetProvider(), code = key.GetKeyTail();
    const BOOL found = !ext.IsEmpty() && (newer ? ext.FindKey3(type.c_str(), provider.c_str(), code.c_str())
                                                : ext.FindKey1(code.c_str()));
    if (!found) {
      E2(kBrunokModule, "CKLSerialize::SerOutExt", 206, NameOf(100000), code);
      return 0;
    }
  }
  // The range is built from the columns of the row just found, not from the key, since with actual
  // set the key need not name that row yet; it is filled in further down.
  const BOOL ranged =
      newer ? values.SetRange3(ext.FKType.c_str(), ext.FKProvider.c_str(), ext.Code.c_str(), ext.Code.c_str())
            : values.SetRange1(ext.Code.c_str(), ext.Code.c_str());
  if (!ranged) {
    E1(kBrunokModule, "CKLSerialize::SerOutExt", 207, NameOf(100001));
    return 0;
  }
  // The older layout has no type or provider to take over, so the key is made from the code with
  // the fixed type b.
  if (newer)
    key.SetPartsChecked(ext.FKType, ext.FKProvider, ext.Code, nullptr);
  else
    key.SetFromText(ext.Code, 'b');
  BOOL ok = Message(CString(T(19990003)) + ext.Code, GetProgressPosition());
  if (ok) {
    Lines line{out_};
    const bool version_two = LowerVersion() && ArchiveVersionSetting() == 2;
    line(Join({"ER", ext.Code.str()}));
    line(Join({"fk", ext.SourceType.str(), ext.SourceProvider.str(), ext.SourceCode.str()}));
    line(Join({"bz", Token(ext.FoodName), Number(4, 1, ext.PortionAmount)}));
    if (!values.IsEmpty()) {
      for (BOOL more = values.First(); more; more = values.Next()) {
        const CString code = values.NutrientCode;
        // The rows not in use are the food's defaults, which the restore makes again; every "is" line is
        // a value given.
        if (!values.InUse) continue;
        // An archive written in version 2 goes without these three nutrients; for other versions
        // they are written like the rest.
        if (version_two && (code == "HCO3" || code == "MSE" || code == "SI01")) continue;
        line(Join({"is", Token(code), Token(values.ValueText)}));
      }
      // The loop ends in the same way at the last row and at a read error, so the error has to be
      // asked for separately. The record is closed all the same, but the call returns 0.
      if (values.ReadFailed()) ok = 0;
    }
    // A table with fewer than six columns gets neither of these two lines.
    if (ext.FieldCount() >= 6) {
      line(Join({"fl", Token(ext.Flags.m_contains_text)}));
      line(Join({"f2", Token(ext.Flags.m_traces_text)}));
    }
    line("@");
  }
  // Reached after a refused message as well, so the values table does not stay limited to this
  // food.
  values.ResetRange();
  writing_.CountDone(kCatExt);
  if (!CheckOutput("CKLSerialize::SerOutExt")) return 0;
  Trace("CKLSerialize::SerOutExt:end");
  return ok;
}

// Writes the picture under the grafik cursor to a BMP file in the temporary folder, named by the
// key's tail. It returns nothing: a failure is left in picture_failed_, which SerOutRecipe clears
// before the call and reads after it.
void CKLSerialize::WritePicture(const CFK& key, CGrafikRec& grafik) {
  std::string folder = temp_folder_.str();
  // In layout mode 2 each provider has a subfolder, since recipes of two providers may share a
  // tail and would otherwise overwrite each other's file.
  if (grafik.GetLayoutMode() == 2) {
    const std::string provider = grafik.FKProvider.str();
    folder += "/" + provider;
    std::error_code error;
    const std::string host = framework::HostPath(folder);
    // The calls taking an error code do not throw. A folder is noted in m_picture_folders, once
    // per provider, when it was not there before; a folder found in place is not noted.
    if (!std::filesystem::is_directory(host, error)) {
      std::filesystem::create_directories(host, error);
      bool known = false;
      for (const CString& name : m_picture_folders) known = known || name == grafik.FKProvider;
      if (!known) m_picture_folders.push_back(grafik.FKProvider);
    }
  }
  const std::string name = folder + "/" + key.GetKeyTail().str() + ".BMP";
  COutFile file;
  file.Open(name.c_str());
  SetBinaryMode(file);
  // The first 8 bytes of the stored field are not part of the file, and they may stretch over
  // several chunks. With chunks of 5 and 100 bytes, the first gives from 5, writes nothing and
  // leaves skip at 3; the second writes its last 97 bytes.
  DWORD skip = 8;
  for (int i = 0; i < grafik.Picture.GetChunkCount(); ++i) {
    const CByteBuffer* chunk = grafik.Picture.Chunk(i);
    const DWORD size = chunk->GetSize();
    const DWORD from = skip < size ? skip : size;
    skip -= from;
    file.Write(chunk->GetData() + from, size - from);
  }
  file.Close();
  CString trace;
  // The subtraction cannot go below zero, because SerOutRecipe calls this only for fields of more
  // than 8 bytes.
  trace.Format("CKLSerialize::SerOutRecipe:Grafik, Filename=%s, Size=%u", name.c_str(),
               static_cast<unsigned>(grafik.Picture.GetSize() - 8));
  J(kBrunokModule, trace);
  if (file.error) {
    E1(kBrunokModule, "CKLSerialize::SerOutRecipe", 2303, name.c_str());
    picture_failed_ = true;
  } else {
    writing_.CountDone(kCatPictures);
  }
}

// Writes one recipe with its ingredients and, if pictures are wanted and there is one, its picture
// as a separate file. The order is fixed: find the recipe, narrow the ingredients to it, look up
// the picture, then write. A recipe that is not found fails the call.
BOOL CKLSerialize::SerOutRecipe(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutRecipe:begin, Actual" : "CKLSerialize::SerOutRecipe:begin");
  if (OutputFailed() || !SerDbOpen(pictures_ ? DWORD(kPartRecipe | kPartGrafik) : DWORD(kPartRecipe))) return 0;
  CRezRezRec& recipes = *m_rez_rez;
  CRezZutRec& items = *m_rez_zut;
  const bool newer = recipes.GetLayoutMode() == 2;
  if (!actual) {
    const CString type(key.GetTypeChar()), provider = key.GetProvider(), art = key.GetArt(), gruppe = key.GetGruppe(),
                                           ident = key.GetKeyTail().Mid(2);
    const BOOL found = !recipes.IsEmpty() && (newer ? recipes.FindKey5(type.c_str(), provider.c_str(), art.c_str(),
                                                                       gruppe.c_str(), ident.c_str())
                                                    : recipes.FindKey3(art.c_str(), gruppe.c_str(), ident.c_str()));
    if (!found) {
      E2(kBrunokModule, "CKLSerialize::SerOutRecipe", 206, NameOf(100003), key.GetKeyTail());
      return 0;
    }
  }
  // The range set next is given in columns of the recipe key, so the ingredients have to be back
  // on their primary index first.
  if (!items.SwitchIndex(nullptr, nullptr)) {
    E2(kBrunokModule, "CKLSerialize::SerOutRecipe", 204, NameOf(100004), "Primary index");
    return 0;
  }
  const BOOL ranged = newer ? items.SetRange5(recipes.FKType.c_str(), recipes.FKProvider.c_str(), recipes.Art.c_str(),
                                              recipes.Gruppe.c_str(), recipes.Ident.c_str(), recipes.Ident.c_str())
                            : items.SetRange3(recipes.Art.c_str(), recipes.Gruppe.c_str(), recipes.Ident.c_str(),
                                              recipes.Ident.c_str());
  if (!ranged) {
    E1(kBrunokModule, "CKLSerialize::SerOutRecipe", 207, NameOf(100004));
    return 0;
  }
  key = RowKey(recipes.GetLayoutMode(), recipes.FKType, recipes.FKProvider, recipes.Art, recipes.Gruppe, recipes.Ident);
  bool has_picture = false;
  if (m_grafik) {
    CGrafikRec& grafik = *m_grafik;
    const BOOL found = !grafik.IsEmpty() &&
                       (grafik.GetLayoutMode() == 2
                            ? grafik.FindKey5(recipes.FKType.c_str(), recipes.FKProvider.c_str(), recipes.Art.c_str(),
                                              recipes.Gruppe.c_str(), recipes.Ident.c_str())
                            : grafik.FindKey3(recipes.Art.c_str(), recipes.Gruppe.c_str(), recipes.Ident.c_str()));
    // WritePicture drops 8 bytes, so a field of 8 or fewer has nothing to show; one of 9 would
    // give a file of a single byte.
    has_picture = found && grafik.Picture.GetSize() > 8;
  }
  BOOL ok = Message(CString(T(19990002)) + key.GetKeyText() + (has_picture ? "*" : ""), GetProgressPosition());
  if (ok) {
    Lines line{out_};
    // The sb lines need both the current format and an ingredient table of 18 columns.
    const bool current = SerOutCurrentFormat() && items.FieldCount() == 18;
    // The head carries the tail from its third character on, so "R5ABC" gives "RR ABC". Provider
    // and group come from the PR and RG records before it, which therefore have to be written
    // first.
    line(Join({"RR", key.GetKeyTail().Mid(2).str()}));
    line(Join({"bz", Number(4, 0, recipes.Wert9), Token(recipes.RecipeName)}));
    if (!IsBlankText(recipes.Text10)) line(Join({"bs", Token(recipes.Text10)}));
    // Trimmed on a copy, so the table's own field keeps its trailing underscores.
    CString second = recipes.Preparation;
    second.TrimRight('_');
    WriteTextLines("an", EncodeTabs(second));
    if (!items.IsEmpty()) {
      for (BOOL more = items.First(); more; more = items.Next()) {
        const std::string code = (items.ZArt + items.ZGruppe + items.ZIdent).str();
        line(newer ? Join({"zt", items.ZFKType.str(), items.ZFKProvider.str(), code, Number(6, 1, items.Amount)})
                   : Join({"zt", code, Number(6, 1, items.Amount)}));
        // Refers to the ingredient in the zt line just above, so the two must stay together.
        if (current) line(Join({"sb", Number(8, 0, items.SvlNumber), Number(8, 0, items.NameNumber)}));
      }
      if (items.ReadFailed()) ok = 0;
    }
    line("@");
    if (has_picture) {
      // The flag may still be set from an earlier recipe. A picture that fails now makes the call
      // return 0, although the recipe's text is already in the archive.
      picture_failed_ = false;
      WritePicture(key, *m_grafik);
      if (picture_failed_) ok = 0;
    }
  }
  items.ResetRange();
  writing_.CountDone(kCatRecipes);
  if (!CheckOutput("CKLSerialize::SerOutRecipe")) return 0;
  Trace("CKLSerialize::SerOutRecipe:end");
  return ok;
}

// Writes a group heading when the group differs from the last one written, so it can be called
// before every recipe: groups 5, 5, 7 give two RG records. The art is used for the search in
// layout mode 2 only.
BOOL CKLSerialize::SerOutRG(BOOL actual, const CString& provider, const CString& art, const CString& group) {
  CString trace = CString("CKLSerialize::SerOutRG:begin, Group=") + group +
                  ", Last group=" + (LastGroup ? CString(LastGroup) : CString());
  Trace(trace);
  if (OutputFailed() || !SerDbOpen(kPartRecipe)) return 0;
  CRezGrpRec& groups = *m_rez_grp;
  CString written = groups.Gruppe;
  bool listed = true;
  if (!actual) {
    written = group;
    // A group whose row is missing still heads its recipes, without a name, as a category does.
    listed = !groups.IsEmpty() &&
             (groups.GetLayoutMode() == 2 ? groups.FindKey4("R", provider.c_str(), art.c_str(), group.c_str())
                                          : groups.FindKey2("0", group.c_str()));
  }
  const char letter = written.IsEmpty() ? 0 : written[0];
  // Groups are compared by their first character, and 0 stands for none. An empty group right
  // after a new provider therefore writes no heading.
  if (letter != LastGroup) {
    LastGroup = letter;
    Lines line{out_};
    line(Join({"RG", written.str()}));
    if (listed) line(Join({"rg", Token(groups.GroupName)}));
    line("@");
  }
  return CheckOutput("CKLSerialize::SerOutRG");
}

// Writes a category heading when type or provider differs from the last one written. The type
// decides which tables have to be open; a type outside the list has no heading and counts as
// success.
BOOL CKLSerialize::SerOutProvider(BOOL actual, char type, const CString& provider) {
  DWORD part = 0;
  switch (type) {
    case 'C':
    case 'F':
      part = 0x3F81;
      break;
    case 'R':
      part = kPartRecipe;
      break;
    case 'S':
      part = 0x3F82;
      break;
    case 'X':
      part = kPartExt;
      break;
    default:
      return 1;
  }
  if (OutputFailed() || !SerDbOpen(part)) return 0;
  if (!m_provider) return 1;
  CProviderRec& table = *m_provider;
  // Copies, because the row's values serve only with actual set; otherwise the arguments replace
  // them and the heading can be written even if the search finds nothing.
  CString written_type = table.FKType, written_provider = table.FKProvider;
  bool listed = true;
  if (!actual) {
    written_type = CString(type), written_provider = provider;
    // A category whose row is missing still heads its records, without a name: else the reader would
    // file them under the default category.
    listed = !table.IsEmpty() && table.FindKey2(written_type.c_str(), provider.c_str());
  }
  if (written_type == LastProviderType && written_provider == LastProvider) return 1;
  LastProviderType = written_type, LastProvider = written_provider;
  // The last group belonged to the previous provider. Without this reset, group 5 of a new
  // provider following group 5 of the old one would get no RG record.
  LastGroup = 0;
  Lines line{out_};
  // Type and provider are written as one token: type R with provider AB gives "PR RAB".
  line(Join({"PR", (written_type + written_provider).str()}));
  if (listed) line(Join({"pr", Token(table.ProviderName)}));
  line("@");
  return CheckOutput("CKLSerialize::SerOutProvider");
}

// Writes one standard protocol with its positions, and before it the category heading if that
// changed. A protocol that is not found is reported and fails the call.
BOOL CKLSerialize::SerOutStdd(CFK& key, BOOL actual) {
  Trace(actual ? "CKLSerialize::SerOutStdd:begin, Actual" : "CKLSerialize::SerOutStdd:begin");
  if (OutputFailed() || !SerDbOpen(0x3F82)) return 0;
  CStddPlanRec& plans = *m_stdd_plan;
  CStddPosRec& positions = *m_stdd_pos;
  const bool newer = plans.GetLayoutMode() == 2;
  if (!actual) {
    const char type = key.GetTypeChar();
    // Only keys of the types g and S carry a protocol name in their last part; for another type
    // the search runs with an empty name.
    const CString name = type == 'g' || type == 'S' ? CString(key.GetLastPart()) : CString();
    const CString letter(type), provider = key.GetProvider();
    const BOOL found = !plans.IsEmpty() && (newer ? plans.FindKey3(letter.c_str(), provider.c_str(), name.c_str())
                                                  : plans.FindKey1(name.c_str()));
    if (!found) {
      E2(kBrunokModule, "CKLSerialize::SerOutStdd", 206, NameOf(10100002), name);
      return 0;
    }
  }
  const BOOL ranged = newer ? positions.SetRange3(plans.FKType.c_str(), plans.FKProvider.c_str(), plans.Ident.c_str(),
                                                  plans.Ident.c_str())
                            : positions.SetRange1(plans.Ident.c_str(), plans.Ident.c_str());
  if (!ranged) {
    E1(kBrunokModule, "CKLSerialize::SerOutStdd", 207, NameOf(10100003));
    return 0;
  }
  if (newer)
    key.SetPartsChecked(plans.FKType, plans.FKProvider, plans.Ident, nullptr);
  else
    key.SetParts('g', nullptr, plans.Ident.Right(14), nullptr);
  // Taken before SerOutProvider runs, which gets them as its search values.
  const CString plan_type = plans.FKType, plan_provider = plans.FKProvider;
  BOOL ok = Message(CString(T(19990001)) + plans.Ident, GetProgressPosition());
  if (newer) {
    // The heading has to stand before the SP line, as it cannot go inside a record. The call comes
    // first in the expression, so it is made even after a refused message, and either 0 keeps the
    // protocol from being written.
    ok = SerOutProvider(0, plan_type.IsEmpty() ? 0 : plan_type[0], plan_provider) && ok;
    // The provider search moved no plan cursor; the positions' range is still this plan's.
  }
  if (ok) {
    Lines line{out_};
    const bool current = SerOutCurrentFormat() && positions.FieldCount() == 17;
    line(Join({"SP", plans.Ident.str()}));
    if (!positions.IsEmpty()) {
      for (BOOL more = positions.First(); more; more = positions.Next()) {
        const std::string code = (positions.Art + positions.Gruppe + positions.Ident).str();
        // Goes by the layout of the positions table itself, not by that of the protocols.
        line(positions.GetLayoutMode() == 2 ? Join({"sp", positions.FKType.str(), positions.FKProvider.str(), code})
                                            : Join({"sp", code}));
        // Written when either formula has text, B before A. Both are set right-aligned to 15
        // places, so a blank one still holds its column.
        if (!IsBlankText(positions.FormulaB) || !IsBlankText(positions.FormulaA))
          line(Join(
              {"fo", RightAlignToken(positions.FormulaB, 15).str(), RightAlignToken(positions.FormulaA, 15).str()}));
        if (current) line(Join({"sb", Number(8, 0, positions.SvlNumber), Number(8, 0, positions.NameNumber)}));
      }
      if (positions.ReadFailed()) ok = 0;
    }
    line("@");
  }
  // Lifts the range on the refused path too; the protocol is then counted whether or not its
  // record was written.
  positions.ResetRange();
  writing_.CountDone(kCatStdd);
  if (!CheckOutput("CKLSerialize::SerOutStdd")) return 0;
  Trace("CKLSerialize::SerOutStdd:end");
  return ok;
}
