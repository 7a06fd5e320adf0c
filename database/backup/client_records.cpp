// The client record writer: the client with its personal data and indicator selections, and for every
// session its personal data, texts, encoded plan, consumption rows and indicator values.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backup/diary_export.h"
#include "backup/record_lines.h"
#include "backup/serialize.h"
#include "common/arrays/byte_buffer.h"
#include "core/module_tag.h"
#include "records/client_key.h"
#include "records/client_recs.h"
#include "records/indicator_recs.h"
#include "records/protocol_recs.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

using record_lines::Flag;
using record_lines::Join;
using record_lines::Number;
using record_lines::RightAligned;
const auto NameOf = record_lines::TableNameOf;

double Limit(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

// The bytes of a chunk list in the six-bit text form, cut into lines of at most 76 characters.
std::vector<std::string> PlanPieces(const CChunkBuffer& plan) {
  // Each chunk is encoded and cut by itself, so a line never holds bytes of two chunks: a chunk of
  // 200 characters gives lines of 76, 76 and 48, and the next chunk starts a new line. A chunk
  // without text is passed over.
  std::vector<std::string> pieces;
  for (int i = 0; i < plan.GetChunkCount(); ++i) {
    CByteBuffer block;
    block.Copy(*plan.Chunk(i));
    const CHeapText text = block.EncodeText();
    if (!text) continue;
    const std::string all = text.get();
    for (std::size_t start = 0; start < all.size(); start += 76) pieces.push_back(all.substr(start, 76));
  }
  return pieces;
}

// Cuts by length alone, also inside a word. An empty text gives no piece and so no line in the
// archive.
std::vector<std::string> Pieces76(const CString& text) {
  std::vector<std::string> pieces;
  const std::string all = text.str();
  for (std::size_t start = 0; start < all.size(); start += 76) pieces.push_back(all.substr(start, 76));
  return pieces;
}

bool VersionFourOrLater(const CKLSerialize& writer) {
  // False only with compatible saving set to 2 or 3; a chosen number outside 2 to 6 counts as the
  // current version, here and in VersionSix.
  const LONG version = writer.ArchiveVersionSetting();
  return !(writer.LowerVersion() && (version == 2 || version == 3));
}

bool VersionSix(const CKLSerialize& writer) {
  // Compatible saving at 5 passes VersionFourOrLater but fails here: the client keeps its "mt" and
  // "fx" lines and loses "ik" and "iv".
  const LONG version = writer.ArchiveVersionSetting();
  return !(writer.LowerVersion() && version >= 2 && version <= 5);
}

// The client's sessions: all of them, or the one the key's version names.
BOOL RangeSessions(CSitzungRec& sessions, const CKundeRec& client, const CFK& key, BOOL actual) {
  // The range is built from the client record, so the client must have been found before. One
  // session is chosen only for a key of type C or F with a version that does not start with a
  // blank; with actual set the key is ignored and all sessions count. The caller resets the range.
  const CString version = key.GetVersion();
  const bool one =
      (key.GetTypeChar() == 'C' || key.GetTypeChar() == 'F') && !actual && !version.IsEmpty() && version[0] != ' ';
  return one ? sessions.SetRange4(client.FKType.c_str(), client.FKProvider.c_str(), client.Kunden_Nr.c_str(),
                                  version.c_str(), version.c_str())
             : sessions.SetRange3(client.FKType.c_str(), client.FKProvider.c_str(), client.Kunden_Nr.c_str(),
                                  client.Kunden_Nr.c_str());
}

}  // namespace

// In a diary archive the client is its sessions' plans, each as a diary of the kind.
BOOL CKLSerialize::SerOutDiaries(const CFK& key, BOOL actual, LONG diary_kind) {
  const char* function = "CKLSerialize::SerOutCust";
  CKundeRec& client = *m_kunde;
  if (!m_sitzung) return 0;
  CSitzungRec& sessions = *m_sitzung;
  const BOOL ranged = RangeSessions(sessions, client, key, actual);
  BOOL ok = ranged;
  if (ranged && !sessions.IsEmpty())
    for (BOOL more = sessions.First(); more; more = sessions.Next())
      if (sessions.Plan.GetSize() > 0) WriteDiary(0, sessions, out_, diary_kind == 1 ? kDiaryQL6 : kDiaryQL7);
  // A failed read ends the walk like the last session does, so the failure has to be asked for
  // afterwards.
  if (sessions.ReadFailed()) ok = 0;
  sessions.ResetRange();
  writing_.CountDone(kCatClients);
  if (!CheckOutput(function)) return 0;
  return ok;
}

// With actual set, the record the client table stands on is written; otherwise the key's client is
// looked up first. The newer layout then writes the client, its sessions and their rows, the older
// one a single block from the client record. Gives 0 when the tables do not open, the client is
// not found, or a read or the output fails; lines already written stay in the output.
BOOL CKLSerialize::SerOutCust(CFK& key, BOOL actual, LONG diary_kind) {
  J(kBrunokModule, actual ? "CKLSerialize::SerOutCust:begin, Actual" : "CKLSerialize::SerOutCust:begin");
  if (OutputFailed() || !SerDbOpen(0x3F81)) return 0;
  CKundeRec& client = *m_kunde;
  CVerzehrRec& rows = *m_verzehr;
  const char* function = "CKLSerialize::SerOutCust";
  const bool newer = client.GetLayoutMode() == 2;
  if (!actual) {
    const CString ident = key.GetVersionedIdent(), type(key.GetTypeChar()), provider = key.GetProvider();
    const BOOL found = !client.IsEmpty() && (newer ? client.FindKey3(type.c_str(), provider.c_str(), ident.c_str())
                                                   : client.FindKey1(ident.c_str()));
    if (!found) {
      E2(kBrunokModule, function, 206, NameOf(10100000), ident);
      return 0;
    }
  }
  if (newer && diary_kind != 0) return SerOutDiaries(key, actual, diary_kind);
  // In the older layout the range set here is the one consumption(nullptr) walks near the end; the
  // newer layout sets its own after the client's head lines.
  if (!newer && !rows.SetRange1(client.Kunden_Nr.c_str(), client.Kunden_Nr.c_str())) {
    E1(kBrunokModule, function, 207, NameOf(10100001));
    return 0;
  }
  const CString client_text =
      newer ? client.FKType + " " + client.FKProvider + " " + client.Kunden_Nr : client.Kunden_Nr;
  const LONG text_id = newer && client.FKType == "F" ? 19990008 : 19990000;
  // A 0 from Message ends the client here, before its first line is out; the call for the sessions
  // ignores the result, so a client once begun is not cut off by it.
  if (!Message(CString(T(text_id)) + client_text, GetProgressPosition())) return 0;

  BOOL ok = 1;
  auto line = [&](const std::string& text) {
    out_.WriteText(text.c_str());
    out_ << NewLine;
  };
  auto tagged = [&](const char* code, const CString& text) { WriteTaggedText(code, text); };

  // Consumption rows in their order numbers: each row's lines are made as the walk reads it, so that no
  // row is looked up again by its key, and kept as the bytes they are written in. Without a session, the
  // rows of the current range; with one, the rows of the client's range from where the walk stands that
  // belong to it (rows of a session without its session row, before it, are passed over).
  BOOL row_more = 0;
  auto consumption = [&](const CString* session) {
    // Each row's lines a piece of one text: no row allocates its own.
    struct RowLines {
      LONG number = 0;
      // Offsets and not pointers, since text may move in memory while it grows.
      std::size_t start = 0, length = 0;
    };
    // The line end is added by hand because the text goes out through Write as bytes, without
    // NewLine. The views point at temporaries that live until the call ends, so the lines must be
    // copied in here.
    auto add = [](std::string& lines, std::initializer_list<std::string_view> values) {
      record_lines::AppendJoined(lines, values);
      lines += "\r\n";
    };
    std::vector<RowLines> list;
    std::string text;
    const bool layout2 = rows.GetLayoutMode() == 2;
    const bool serving_line = session && SerOutCurrentFormat() && rows.FieldCount() == 27;
    // Without a session the walk starts anew; with one it goes on from row_more, which the newer
    // layout sets once before the first session.
    if (!session) row_more = !rows.IsEmpty() && rows.First();
    // The client's rows come in the order of their sessions, as the sessions do.
    if (session)
      while (row_more && rows.OwnerSession.Compare(*session) < 0) row_more = rows.Next();
    // Stops on the first row of another session and leaves the table there for the next call. With
    // rows of sessions 1, 1 and 3, the call for 1 takes two rows, the call for 2 none, the call
    // for 3 the last.
    for (; row_more && (!session || rows.OwnerSession == *session); row_more = rows.Next()) {
      RowLines& row = list.emplace_back();
      row.number = rows.Position;
      row.start = text.size();
      std::string code = rows.Art.str();
      code.append(rows.Gruppe.str()).append(rows.Ident.str());
      if (layout2)
        add(text, {"vz", rows.FKType.str(), rows.FKProvider.str(), code, Number(4, 1, rows.Menge2),
                   Number(6, 1, rows.Amount), Number(1, 0, rows.Code)});
      else
        add(text, {"vz", code, Number(4, 1, rows.Menge2), Number(6, 1, rows.Amount), Number(1, 0, rows.Code)});
      // The numbers are written even when blank; the flag before each tells whether it counts.
      add(text, {"mm", Flag(!rows.m_blankB), Number(6, 1, rows.LimitB), Flag(!rows.m_blankA), Number(6, 1, rows.LimitA)});
      add(text, {"fo", RightAligned(rows.FormulaB, 15), RightAligned(rows.FormulaA, 15)});
      if (serving_line) add(text, {"sb", Number(8, 0, rows.SvlNumber), Number(8, 0, rows.NameNumber)});
      row.length = text.size() - row.start;
    }
    if (rows.ReadFailed()) ok = 0;
    const auto by_number = [](const RowLines& a, const RowLines& b) { return a.number < b.number; };
    // Rows stored in their order numbers, as most are, are written as they were made.
    if (std::is_sorted(list.begin(), list.end(), by_number)) {
      if (!text.empty()) out_.Write(text.data(), text.size());
      return;
    }
    // Stable, so rows with the same number keep the order they were read in: numbers 2, 1, 1 come
    // out as both 1s in reading order, then 2.
    std::stable_sort(list.begin(), list.end(), by_number);
    for (const RowLines& row : list) out_.Write(text.data() + row.start, row.length);
  };

  if (newer && !m_sitzung) return 0;
  // The client's key line and address, the same in both layouts.
  const auto head = [&] {
    line(Join({"KD", client.Kunden_Nr.str()}));
    tagged("an", client.Anrede);
    tagged("na", client.Name);
    tagged("vn", client.Vorname);
    tagged("st", client.Strasse);
    tagged("pz", client.PLZ);
    tagged("or", client.Ort);
    tagged("tl", client.Telefon);
  };
  if (newer) {
    ok = SerOutProvider(0, client.FKType.IsEmpty() ? 0 : client.FKType[0], client.FKProvider) && ok;
    if (ok) {
      const bool lp = KTGetAllowLPOperator() != 0;
      CSitzungRec& sessions = *m_sitzung;
      // The field count tells how far the session table reaches; lines for later columns are
      // written only above their mark, 37, 41, 42 or 44.
      const SHORT session_fields = sessions.FieldCount();
      head();
      WriteTextLines("tx", client.Notiz2);
      if (!client.m_birthday_blank) {
        char date[32] = {};
        ZentorSetGerJulianString(client.Birthday, date);
        tagged("bi", date);
      }
      if (!client.m_sex_blank) line(Join({"ge", std::string(1, SexLetter(client.Sex, 0))}));
      CString mail = client.EMail;
      // The archive's tokens use "_" for a blank and the reader turns each back into one, so an
      // underscore in the address would come back as a blank. The broken bar (0xA6) carries it
      // instead.
      mail.Replace('_', '\xA6');
      tagged("em", mail);
      tagged("bf", client.Beruf);
      tagged("kv", client.Versicherung);
      tagged("vr", client.VersicherungsNummer);
      tagged("po", client.PlanOrdner);
      if (VersionFourOrLater(*this)) {
        tagged("mt", client.Mobil);
        tagged("fx", client.Telefax);
      }
      const bool indicators = session_fields > 41 && VersionSix(*this);
      if (indicators) {
        // Made on first need and kept for the clients that follow. A table that is not open just
        // leaves the lines out, without failing the client.
        if (!m_indi_sel) m_indi_sel = std::make_unique<CZIndiSelRec>();
        CZIndiSelRec& selections = *m_indi_sel;
        if (selections.IsOpen() &&
            selections.SetRange3(client.FKType.c_str(), client.FKProvider.c_str(), client.Kunden_Nr.c_str(),
                                 client.Kunden_Nr.c_str()) &&
            !selections.IsEmpty())
          for (BOOL more = selections.First(); more; more = selections.Next())
            line(Join({"ik", selections.Category.str(), std::to_string(selections.Unit)}));
      }

      // The client's consumption rows in one walk beside that of the sessions, rather than a range a session.
      const BOOL rows_ranged = rows.SetRange3(client.FKType.c_str(), client.FKProvider.c_str(),
                                              client.Kunden_Nr.c_str(), client.Kunden_Nr.c_str());
      // The client is still written with its sessions, just without consumption rows, and the
      // result is 0.
      if (!rows_ranged) {
        E1(kBrunokModule, function, 207, NameOf(10100001));
        ok = 0;
      }
      // Sets the walk to the client's first row; consumption only moves forwards from here, so
      // this must precede the sessions. If the key names a single session, the rows of earlier
      // ones are passed over there.
      row_more = rows_ranged && !rows.IsEmpty() && rows.First();
      if (RangeSessions(sessions, client, key, actual) && !sessions.IsEmpty()) {
        for (BOOL more = sessions.First(); more; more = sessions.Next()) {
          const CSitzungRec& s = sessions;
          Message(CString(T(text_id)) + client_text + " " + s.Sitzungs_Nr, GetProgressPosition());
          line(Join({"SZ", s.Sitzungs_Nr.str()}));
          if (!s.m_datum_blank) {
            char date[32] = {};
            ZentorSetGerCTimeString(s.Datum, date);
            tagged("dt", date);
          }
          // Type and provider at fixed widths of 1 and 2, filled with "_" on the left: "S" and "7"
          // give "S_7", two empty texts "___".
          const std::string protocol =
              RightAlignToken(s.StddFKType, 1).str() + RightAlignToken(s.StddFKProvider, 2).str();
          // The tokens of this line are known by their place, so a blank value is written too,
          // with its flag before it. Values out of range are pulled in: a Zeitraum of 0 goes out
          // as 1, a Wert13 of 0 as 2.
          line(Join({"so", "N", Flag(!s.m_wert7_blank), Number(3, 0, s.Wert7), Flag(!s.m_groesse_blank),
                     Number(1, 2, s.Groesse), Flag(!s.m_gewicht_blank), Number(3, 1, s.Gewicht), "_",
                     Number(3, 0, Limit(s.Zeitraum, 1, 999)), Number(3, 0, Limit(s.Wert13, 2, 999)), protocol,
                     RightAlignToken(s.StddName, 8).str(), Flag(s.Wert18 != 0), Flag(!s.m_wert19_blank),
                     Number(5, 0, s.Wert19)}));
          if (!s.m_wert10_blank) line(Join({"fa", Number(2, 1, s.Wert10)}));
          line(Join({"hs", Number(1, 0, Limit(s.Wert14, 0, 2))}));
          line(Join({"mk", Number(1, 0, s.Wert34)}));
          const bool lp_fields = session_fields > 37 && lp;
          if (lp_fields) line(Join({"op", Number(2, 0, s.Kestil)}));
          line(Join({"zv", Number(6, 0, s.AnzahlVerzehr)}));
          line(Join({"zp", Number(6, 0, s.AnzahlPlan)}));
          if (lp_fields) {
            line(Join({"l1", Number(12, 5, s.KestilWert1)}));
            line(Join({"l2", Number(12, 5, s.KestilWert2)}));
            line(Join({"mi", Number(1, 0, s.MinMarke)}));
            line(Join({"ma", Number(1, 0, s.MaxMarke)}));
          }
          if (VersionFourOrLater(*this) && session_fields > 41) line(Join({"sm", Number(1, 0, s.Wert42)}));
          if (SerOutCurrentFormat() && session_fields > 42 && lp) {
            line(Join({"ff", Number(2, 0, s.Kestil2)}));
            line(Join({"fm", Number(12, 5, s.KestilWert3)}));
            if (session_fields > 44) line(Join({"f1", Number(12, 5, s.KestilWert4)}));
          }
          for (const std::string& piece : Pieces76(s.Diet)) line(Join({"di", piece}));
          WriteTextLines("tt", s.Notiz2);
          if (!s.m_wert21_blank) line(Join({"pv", Number(5, 0, s.Wert21), Number(5, 0, s.Wert22)}));
          if (!s.m_personen_blank) line(Join({"ap", Number(4, 0, Limit(s.Personen, 1, 1000))}));
          // An unknown sex is left out: the reader's new session keeps it unknown, where a letter would
          // make it female.
          if (!s.m_wert24_blank && s.Wert24 != -1) line(Join({"gs", std::string(1, SexLetter(s.Wert24, 0))}));
          for (const std::string& piece : PlanPieces(s.Plan)) line(Join({"pl", piece}));
          // The pointers lead into the current session record, so the texts must be written before
          // Next moves it on.
          const std::pair<const char*, const CString*> texts[] = {
              {"bs", &s.Text6},  {"vs", &s.Text26}, {"pn", &s.Planname}, {"ns", &s.Text28},
              {"k1", &s.KW_Von}, {"k2", &s.KW_Bis}, {"gr", &s.Text32},   {"dg", &s.Text33}};
          for (const auto& [code, text] : texts) WriteOneLineText(code, *text);
          if (!s.m_wochen_modus_blank) line(Join({"kf", Number(1, 0, s.WochenModus < 0 ? 0 : s.WochenModus)}));
          if (rows_ranged) consumption(&s.Sitzungs_Nr);
          if (indicators) {
            if (!m_indi_dat) m_indi_dat = std::make_unique<CZIndiDatRec>();
            CZIndiDatRec& values = *m_indi_dat;
            if (values.IsOpen() &&
                values.SetRange4(client.FKType.c_str(), client.FKProvider.c_str(), client.Kunden_Nr.c_str(),
                                 s.Sitzungs_Nr.c_str(), s.Sitzungs_Nr.c_str()) &&
                !values.IsEmpty())
              for (BOOL more_values = values.First(); more_values; more_values = values.Next()) {
                COutFile& out = out_;
                // The value is written also when blank; the Y or N behind it tells which it is.
                out.WriteText(("iv " + values.Category.str() + " " + std::to_string(values.Unit) + " ").c_str());
                out << values.Value;
                out.WriteText(values.m_blank_value ? " Y" : " N");
                out << NewLine;
              }
          }
          // "S@" closes the session, the "@" further down the client.
          line("S@");
        }
        if (sessions.ReadFailed()) ok = 0;
      }
      // Both ranges are lifted so that the next lookup sees the whole table again.
      sessions.ResetRange();
      if (rows.ReadFailed()) ok = 0;
      rows.ResetRange();
    }
    line("@");
  } else {
    head();
    // The older layout keeps these values in the client record itself. Its "so" line has one token
    // fewer than that of the newer layout, as the joined type and provider before the name is
    // missing.
    line(Join({"so", "N", Flag(!client.m_wert13_blank), Number(3, 0, client.Wert13), Flag(!client.m_wert14_blank),
               Number(1, 2, client.Wert14), Flag(!client.m_wert15_blank), Number(3, 0, client.Wert15), "_",
               Number(3, 0, Limit(client.Wert19, 1, 999)), Number(3, 0, Limit(client.Wert20, 2, 999)),
               RightAlignToken(client.Text23, 8).str(), Flag(client.Wert24 != 0), Flag(!client.m_wert25_blank),
               Number(5, 0, client.Wert25)}));
    if (!client.m_wert16_blank) line(Join({"fa", Number(2, 1, client.Wert16 < 0 ? 0 : client.Wert16)}));
    for (const std::string& piece : Pieces76(client.Notiz)) line(Join({"di", piece}));
    WriteTextLines("tx", client.Notiz2);
    if (!client.m_wert27_blank) line(Join({"pv", Number(5, 0, client.Wert27), Number(5, 0, client.Wert28)}));
    if (!client.m_wert29_blank) line(Join({"ap", Number(4, 0, Limit(client.Wert29, 1, 1000))}));
    if (!client.m_sex_blank) line(Join({"ge", std::string(1, SexLetter(client.Sex, 0))}));
    for (const std::string& piece : PlanPieces(client.Daten)) line(Join({"pl", piece}));
    consumption(nullptr);
    rows.ResetRange();
    line("@");
  }
  writing_.CountDone(kCatClients);
  if (!CheckOutput(function)) return 0;
  J(kBrunokModule, "CKLSerialize::SerOutCust:end");
  return ok;
}
