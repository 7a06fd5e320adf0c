/*
 * Holds the plan of the document and moves it between the grid, the client's stored data and
 * files. CKGridPlan owns the container and the grid that shows it; CVelmoDoc turns the container
 * into bytes and back with WritePlan and ReadPlan, which serve both the client store and plan
 * files. OnSaveDocument picks the target by the application's current key, so code that changes
 * the key has to save first. A plan that was not read, or read in part, is marked so that it does
 * not silently replace the stored one.
 */
#include "velmo_doc.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "brunok/backup.h"
#include "brunok/nutrients.h"
#include "brunok/plans.h"
#include "brunok/selection_lists.h"
#include "brunok/sessions.h"
#include "common/arrays/chunk_buffer.h"
#include "common/plan/plan_progress.h"
#include "framework/archive.h"
#include "framework/host_path.h"
#include "grid/foodstuff_reader.h"
#include "gui_dialogs/file_dialog.h"
#include "morvax/morvax.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "win/interaction.h"

IMPLEMENT_DYNCREATE(CVelmoDoc, CDocument)

namespace {

constexpr int kDietTextNumber = 3;  // the header's text with the client's diet selection
constexpr const char* kWrongFormat = "Fehler beim Laden vom Archiv, wahrscheinlich falsches Dateiformat.";

// Needs a living application object. Code that may run without one, such as Box and
// SetModifiedFlag, asks Current() and tests it.
CVelmoApp& App() { return *CVelmoApp::Current(); }

int Box(const CString& text, UINT type = MB_OK | MB_ICONEXCLAMATION) {
  CVelmoApp* app = CVelmoApp::Current();
  return app ? app->DoMessageBox(text.c_str(), type) : win::ShowMessageBox(0, text.c_str(), KTGetProgName(), type);
}

// The consumption-cache key of a plan key: C gives E, F gives H.
CFK DirtyKey(const CFK& key) {
  // Key 'C' with ident 4711 becomes 'E' with the same provider, ident and version; a key of
  // another type is returned unchanged.
  const char type = key.GetTypeChar() == 'C' ? 'E' : key.GetTypeChar() == 'F' ? 'H' : 0;
  if (!type) return key;
  CFK dirty = key;
  dirty.SetParts(type, key.GetProvider().c_str(), key.GetIdentTrimmed().c_str(), key.GetVersion().c_str());
  return dirty;
}

}  // namespace

// ---- the plan operations ----

CKGridPlan::CKGridPlan() : plan_(std::make_unique<CVelmoMain>()) {
  // A diet selection no profile can be made of goes once to the diet library, for the current client.
  grid_.SetDietRepair([](HWND window, CVelmoMain& plan) -> LONG {
    // The library gets copies of the key and the person but the address of the header's own diet
    // text, so a repaired selection lands directly in the plan.
    const CVelmoApp* app = CVelmoApp::Current();
    const CFK key = app ? app->m_currentKey : CFK(nullptr, 'b');
    CKDPersonInfo person;
    person.CopyFrom(plan.m_header.m_person);
    return KZFuzzyMakeValidDietCD(window, &key, &person, &plan.m_header.Text(kDietTextNumber));
  });
}

CKGridPlan::~CKGridPlan() {
  // The list is fetched by Browse on first use and belongs to this object from then on.
  if (browse_list_) KLDelStddList(browse_list_);
}

// Takes ownership of the container. Passing nullptr is allowed and gives an empty plan, so plan_
// points to a container after the call; ReadPlan relies on this when reading fails.
void CKGridPlan::Attach(std::unique_ptr<CVelmoMain> plan) {
  // The grid lets go of the old container before it is deleted.
  if (grid_.GetSafeHwnd()) grid_.AttachPlan(nullptr);
  // Needed as well when the grid has no window yet, since AttachPlan was then not called.
  grid_.m_pPlan = nullptr;
  plan_.reset();
  plan_ = plan ? std::move(plan) : std::make_unique<CVelmoMain>();
  plan_->RecalcHeadlines(0);
  ShowInGrid();
}

// Does nothing until the grid has a window. The client key goes in before the plan is attached, so
// that the diet built at the end belongs to the current client.
void CKGridPlan::ShowInGrid() {
  if (!plan_ || !grid_.GetSafeHwnd()) return;
  if (CVelmoApp* app = CVelmoApp::Current()) {
    grid_.m_clientKey = app->m_currentKey;
    grid_.m_hMenuDialog = app->m_hMenuDialog;
  }
  grid_.AttachPlan(plan_.get());
  grid_.BuildFuzzyDiet(0);
}

// If the grid shows this container it is attached afresh, which also rebuilds the diet; otherwise
// recalculating the headlines is enough.
void CKGridPlan::Refresh() {
  if (!plan_) return;
  if (grid_.GetSafeHwnd() && grid_.m_pPlan == plan_.get())
    ShowInGrid();
  else
    plan_->RecalcHeadlines(0);
}

void CKGridPlan::Undo() { Step(false); }

void CKGridPlan::Redo() { Step(true); }

void CKGridPlan::Step(bool redo) {
  if (!grid_.UndoSteps())
    Box(redo ? "CKGridPlan::Redo::Kein Undo Step verf\xFCgbar." : "CKGridPlan::Undo::Kein Undo Step verf\xFCgbar.");
  else if (redo)
    grid_.Redo();
  else
    grid_.Undo();
  if (grid_.GetSafeHwnd()) grid_.SetFocus();
}

int CKGridPlan::RowCount() const { return plan_ ? plan_->CountItems(plan_->GetFirst()) : 0; }

// TRUE means the caller may go on, which includes the case where nothing had to be written. FALSE
// leaves the document modified, as the flag is cleared by the callers and not here.
BOOL CKGridPlan::SavePlanToClient(const CFK& key, CVelmoDoc& document) {
  if (!plan_) return FALSE;
  if (load_failed_ && !document.IsModified()) return TRUE;  // an unread plan is no reason to write over it
  if (plan_->IsCutShort()) {
    // The box comes once per loaded plan, though each further attempt is refused as well;
    // LoadPlanFromClient resets the mark.
    if (!cut_short_told_)
      Box(key.GetDisplayTextWithIdent() +
          ": Der Plan wurde nur zum Teil gelesen. Er wird nicht \xFC"
          "ber den gespeicherten Plan geschrieben.");
    cut_short_told_ = true;
    return FALSE;
  }
  // The plan is turned into bytes in memory before the stored plan is opened for writing, so a
  // failure in between leaves the stored one untouched.
  CMemFile file;
  if (!document.WritePlan(file)) {
    Box(key.GetDisplayTextWithIdent() + ", saving to file failed.");
    return FALSE;
  }
  StoredPlanWrite write(&plan_->m_header, &key);
  CChunkBuffer buffer;
  buffer.ReadFromFile(file);
  if (!write.IsOpen() || !write.Write(&buffer)) {
    Box(key.GetDisplayTextWithIdent() + ": Der Plan konnte nicht gespeichert werden.");
    return FALSE;
  }
  // The entry count is stored after the write has succeeded, so it does not run ahead of the plan.
  BrunokSetNumberPlanEntries(&key, plan_->CountItems(plan_->GetFirst()));
  load_failed_ = false;
  return TRUE;
}

// Replaces the shown plan without asking, so callers save beforehand. The new container is
// attached even when reading fails; the user then sees an empty plan, and load_failed_ keeps it
// from being saved unless it is edited.
BOOL CKGridPlan::LoadPlanFromClient(HWND, const CFK& key, CVelmoDoc& document) {
  CVelmoApp& app = App();
  app.m_previousKey = key;
  document.SetModifiedFlag(FALSE);
  cut_short_told_ = false;
  load_failed_ = false;
  auto plan = std::make_unique<CVelmoMain>();
  CMemFile file;
  bool stored = false;
  bool copied = true;
  {
    // The blocks are copied into a memory file inside this scope, so the reader is closed before
    // the plan is built from them. The header given to it belongs to the new container, which
    // stays in use if no plan is stored.
    StoredPlanRead read(&plan->m_header, &key);
    // No blocks, or blocks of size 0, mean that nothing is stored yet: the empty plan stays and
    // the result is TRUE.
    if (const CChunkBuffer* blocks = read.Blocks(); blocks && blocks->GetSize() > 0) {
      stored = true;
      try {
        blocks->WriteToFile(file);
      } catch (const std::bad_alloc&) {
        copied = false;
      } catch (const std::exception&) {
        copied = false;
      }
    }
  }
  Attach(std::move(plan));
  BOOL result = TRUE;
  if (stored && !copied) {
    // A part of a copy is no plan: nothing is loaded, and the stored plan stays as it is.
    load_failed_ = true;
    Box(key.GetDisplayTextWithIdent() + ": Der gespeicherte Plan konnte nicht gelesen werden.");
    result = FALSE;
  } else if (stored && document.ReadPlan(file) != 0) {
    // ReadPlan has shown its own box by now, so just the mark is set here.
    load_failed_ = true;
    result = FALSE;
  }
  // Must follow the reading, because SetClient writes the client's data into the header of the
  // plan now attached.
  if (!key.IsIdentEmpty()) app.SetClient(key);
  GoToMenuPosition();
  app.TestCanEdit();
  return result;
}

void CKGridPlan::SwitchToKey(HWND parent, const CFK& key, CVelmoDoc& document) {
  CVelmoApp& app = App();
  // Done while the old key is still current, so the old client's consumption cache is marked;
  // loading clears the flag again under the new key.
  document.SetModifiedFlag(FALSE);
  app.m_currentKey = key;
  LoadPlanFromClient(parent, key, document);
  if (!app.IsHosted()) document.SetPathName(("Klient-Nr.: " + CVelmoApp::ClientNumber(key)).c_str());
  // Records the choice for the rest of the system: 'C' sets mode 0 and the client key, 'F' sets
  // mode 1 and the GV key. Other types leave both keys as they are.
  if (key.GetTypeChar() == 'C') {
    KTSetGV(0);
    KTSetClient2(&key);
    KTWriteIniClient2();
  } else if (key.GetTypeChar() == 'F') {
    KTSetGV(1);
    KTSetGV2(&key);
    KTWriteIniGV2();
  }
  KTWriteIniWasGV();
  app.ShowClientTitle();
}

void CKGridPlan::ChooseClient(HWND view, CVelmoDoc& document) {
  CVelmoApp& app = App();
  app.DisableHostWindows();
  const CFK* chosen = SavenoClientWahl(&app.m_currentKey, view);
  app.EnableHostWindows();
  // A cancelled choice or the same client again ends here, without a save or a reload.
  if (!chosen || *chosen == app.m_currentKey) return;
  // Copied at once, because the pointer leads to storage this code does not own and further
  // library calls follow.
  const CFK key = *chosen;
  const char type = key.GetTypeChar();
  // The letters of the first line are accepted as they are; 'b', 'd', 'g' and 'h' also need an
  // ident that passes their own test.
  const bool accepted = (type >= 'A' && type <= 'H') || type == 'R' || type == 'S' || type == 'U' || type == 'X' ||
                        (type == 'b' && key.IsValidCode()) || (type == 'd' && key.IsIdentAlnum(8)) ||
                        (type == 'g' && key.IsNameIdentValid()) || (type == 'h' && key.IsTailIdentValid());
  if (!accepted) return;
  if (!document.SaveModified()) return;  // the edits stay shown
  // Remembered before SwitchToKey overwrites the current key; the comparison below needs the old
  // type.
  const char old_type = app.m_currentKey.GetTypeChar();
  SwitchToKey(0, key, document);
  // The menu dialog hears of a switch between kinds: from 'C' to 'F' it gets 32, from 'F' to 'C'
  // it gets 31. Going from one 'C' client to another posts nothing.
  if (old_type != type && app.m_hShellFrame && app.m_hMenuDialog) {
    KTSetGV(type == 'C' ? 0 : 1);
    ::PostMessage(app.m_hMenuDialog, WM_USER, type == 'C' ? 31 : 32, 0);
  }
  CFK stdd(nullptr, 'b');
  if (BrunokGetStddRecord(&key, &stdd)) KTWriteIniStddRecord2(&stdd);
}

// Moves step places from the current key in the client list, which is fetched once and then kept.
// There is no wrap: at index 0 a step of -1 gives -1 and nothing happens. If the current key is
// not in the list, the last known position is used, and with none known the call ends.
void CKGridPlan::Browse(CVelmoDoc& document, int step) {
  if (!browse_list_ && !KLGetClientList(&browse_list_)) return;
  if (!browse_list_) return;
  const CFK& current = App().m_currentKey;
  for (int i = 0; i < browse_list_->GetCount(); ++i)
    if (static_cast<const StddListEntry*>(browse_list_->GetAt(i))->Key == current) browse_index_ = i;
  const int next = browse_index_ + step;
  if (browse_index_ < 0 || next < 0 || next >= browse_list_->GetCount()) return;
  const auto* entry = static_cast<const StddListEntry*>(browse_list_->GetAt(next));
  SwitchByText(entry->Key.GetDisplayTextWithIdent(), document);
}

// Reads the key from a display text up to the first tab. "C ABC 4711" followed by a tab and a name
// gives three words: type 'C', provider "ABC", ident "4711" and a blank version; a fourth word
// would be the version. One word alone is read as a text of type 'd', and other counts are shown
// in a box and change nothing.
void CKGridPlan::SwitchByText(const CString& text, CVelmoDoc& document) {
  CVelmoApp& app = App();
  const std::string part = text.str().substr(0, text.str().find('\t'));
  if (part.empty() || part == app.m_currentKey.GetDisplayTextWithIdent().str()) return;
  std::vector<std::string> words;
  std::string current;
  for (const char c : part + ' ') {
    if (c != ' ') {
      current += c;
    } else if (!current.empty()) {
      words.push_back(current);
      current.clear();
    }
  }
  CFK key(nullptr, 'b');
  if (words.size() == 1) {
    key.SetFromText(words[0].c_str(), 'd');
  } else if (words.size() == 3 || words.size() == 4) {
    key.SetParts(words[0][0], words[1].c_str(), words[2].c_str(), words.size() == 4 ? words[3].c_str() : "    ");
  } else {
    Box(CString("'") + part.c_str() + "'", MB_OK);
    return;
  }
  // The old key is still current here, so the edits go to the client they belong to; a refused
  // save ends the switch.
  if (!document.SaveModified()) return;
  SwitchToKey(0, key, document);
}

// Returns 1 without a view, -2 if the shown plan could not be stored, and otherwise what the
// library's copy returns.
LONG CKGridPlan::CopyPlanToConsumption(HWND view, CVelmoDoc& document) {
  CVelmoApp& app = App();
  if (!view) return 1;
  // The copy reads the stored plan: what is shown must be stored first, or nothing is copied.
  if (!SavePlanToClient(app.m_currentKey, document)) return -2;
  document.SetModifiedFlag(FALSE);
  app.DisableHostWindows();
  const LONG result = KLCopyPlanToVerzehr(view, &app.m_currentKey);
  app.EnableHostWindows();
  return result;
}

void CKGridPlan::EditClientData(HWND view, CVelmoDoc& document) {
  CVelmoApp& app = App();
  app.DisableHostWindows();
  // Finishes an open cell edit before the dialog gets the plan's header to work on.
  BeginCommand();
  const LONG protection = KTIsKostFormProtected(app.m_currentKey.GetProvider());
  const LONG accepted = SavenoClientGVData(protection, plan_ ? &plan_->m_header : nullptr, view);
  if (accepted && plan_) {
    document.SetModifiedFlag(TRUE);
    // WriteClientData does nothing when stand-alone, so there the change stays in the plan's
    // header until the plan is saved.
    if (app.HasClient()) app.WriteClientData();
  }
  app.EnableHostWindows();
  Refresh();
}

// The library builds a chain of nodes and this method must see that it is freed or handed over.
// Which of the two applies depends on whether the grid shows the plan.
void CKGridPlan::CopyConsumptionToPlan(HWND view, CVelmoDoc& document) {
  CVelmoApp& app = App();
  CPlanNode* chain = nullptr;
  app.DisableHostWindows();
  const LONG rows = KLCopyVerzehrToPlan(view, &app.m_currentKey, &chain);
  app.EnableHostWindows();
  if (rows < 1) {
    app.DoMessageBox("Es befinden sich keine Lebensmittel im Verzehr.", MB_OK | MB_ICONINFORMATION, "Hinweis");
  } else if (plan_ && grid_.GetSafeHwnd() && grid_.m_pPlan == plan_.get()) {
    // The grid inserts copies as one step, which the undo takes out again.
    grid_.AppendChain(chain);
    document.SetModifiedFlag(TRUE);
  } else if (plan_) {
    plan_->AppendChain(chain);
    // The container has taken over the nodes, so the pointer is cleared; the call at the end would
    // otherwise free rows that are now part of the plan. In the grid's branch the chain stays set,
    // as the grid has just copied it.
    chain = nullptr;
    document.SetModifiedFlag(TRUE);
    plan_->RecalcHeadlines(0);
  }
  KLRemoveCopyVerzehrToPlanList(&chain);
}

// ---- the document ----

CVelmoDoc::CVelmoDoc() {
  // The grid reaches the document through these callbacks: it reports and asks for the modified
  // state and requests a save without knowing where the plan goes. They hold a bare pointer to
  // this document, so the grid must not call them after the document is gone.
  MyCug& grid = m_plan.Grid();
  grid.m_pDoc = this;
  grid.m_onModified = [this] { SetModifiedFlag(TRUE); };
  grid.m_isModified = [this] { return IsModified() != FALSE; };
  grid.m_saveToClient = [this] { return SaveToClientQuietly(); };
  grid.m_onSaved = [this] { SetModifiedFlag(FALSE); };
}

// Saves for the grid without asking the user. Without a client it returns FALSE and writes no
// file; a failed write still shows the box of SavePlanToClient.
BOOL CVelmoDoc::SaveToClientQuietly() {
  CVelmoApp* app = CVelmoApp::Current();
  if (!app || !app->HasClient()) return FALSE;
  if (!m_plan.SavePlanToClient(app->m_currentKey, *this)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

CVelmoDoc::~CVelmoDoc() = default;

BOOL CVelmoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  ReplaceContainer();
  // Set directly, because SetModifiedFlag would also mark the current client's consumption cache,
  // although no plan of that client was saved or loaded.
  modified_ = FALSE;
  return TRUE;
}

void CVelmoDoc::ReplaceContainer() { m_plan.Attach(std::make_unique<CVelmoMain>()); }

// Clearing the flag does more than clear it: with a client current, the consumption cache of that
// client is marked as outdated. The key in force at the time of the call therefore matters.
void CVelmoDoc::SetModifiedFlag(BOOL modified) {
  modified_ = modified;
  if (!modified) {
    if (CVelmoApp* app = CVelmoApp::Current(); app && app->HasClient()) {
      const CFK dirty = DirtyKey(app->m_currentKey);
      KLFoodstuffDirtyFK(&dirty);
    }
  }
}

// Greys the menus and prepares the shared progress window, reusing one that already exists. The
// row count of the plan now attached serves as its preset. It must be matched by EndBusy with the
// returned frame, or the menus stay greyed.
CFrameWnd* CVelmoDoc::BeginBusy() {
  CFrameWnd* frame = DisableMainFrame();
  CPlanProgress* progress = CPlanProgress::Shared();
  if (!progress) progress = CPlanProgress::CreateShared(ProgressOwnerWindow());
  progress->m_nPreset = m_plan.RowCount();
  if (CVelmoApp* app = CVelmoApp::Current()) progress->m_strKey = app->m_currentKey.GetKeyText();
  return frame;
}

void CVelmoDoc::EndBusy(CFrameWnd* frame) {
  CPlanProgress::DeleteShared();
  EnableMainFrame(frame);
}

// Exceptions end here as FALSE, so the busy state is closed on both ways out. The caller shows the
// message, since it knows the target.
BOOL CVelmoDoc::WritePlan(CFile& file) {
  CVelmoMain* plan = m_plan.Plan();
  if (!plan) return FALSE;
  const FoodstuffReader reader;
  CFrameWnd* frame = BeginBusy();
  BOOL written = TRUE;
  // Brings an open edit into the container before it is stored.
  m_plan.WriteBack();
  try {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(plan);
    // Closed inside the try block, so an error while the last buffered bytes are written also
    // counts as a failure.
    ar.Close();
  } catch (const std::exception&) {
    written = FALSE;
  }
  EndBusy(frame);
  return written;
}

// Returns 0 for success and 1 for failure, the reverse of the BOOL methods around it. After a
// failure an empty plan is attached and the user has seen the reason.
int CVelmoDoc::ReadPlan(CFile& file) {
  const FoodstuffReader reader;
  CFrameWnd* frame = BeginBusy();
  std::unique_ptr<CVelmoMain> plan;
  CString failure;
  try {
    CArchive ar(&file, CArchive::load);
    CVelmoMain::AllowPlanClasses(ar);
    plan.reset(static_cast<CVelmoMain*>(ar.ReadObject(RUNTIME_CLASS(CVelmoMain))));
  } catch (const CMyExecption& e) {
    failure = e.m_strMessage;
  } catch (const std::exception&) {
    failure = kWrongFormat;
  }
  // An archive can yield no object without throwing; this counts as a wrong format too.
  if (!plan && failure.IsEmpty()) failure = kWrongFormat;
  m_plan.Attach(std::move(plan));
  // The progress window goes and the menus come back before the box is shown.
  EndBusy(frame);
  if (!failure.IsEmpty()) {
    modified_ = FALSE;
    Box(failure);
    return 1;
  }
  return 0;
}

void CVelmoDoc::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    m_plan.WriteBack();
    archive << static_cast<const CObject*>(m_plan.Plan());
    return;
  }
  CVelmoMain::AllowPlanClasses(archive);
  // The object is read before Attach is entered, so an exception while reading leaves the present
  // plan in place and passes on to the caller.
  m_plan.Attach(std::unique_ptr<CVelmoMain>(static_cast<CVelmoMain*>(archive.ReadObject(RUNTIME_CLASS(CVelmoMain)))));
}

// With a client current the path is ignored and the plan goes to the client's store, which is why
// callers may pass nullptr. Without one, a missing path gives FALSE and no box.
BOOL CVelmoDoc::OnSaveDocument(const char* path) {
  CVelmoApp& app = App();
  if (app.HasClient()) {
    if (!m_plan.SavePlanToClient(app.m_currentKey, *this)) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
  }
  if (!path || !*path) return FALSE;
  // The plan goes to a file beside the old one and replaces it only when it was written whole.
  CMemFile memory;
  if (!WritePlan(memory)) {
    Box(CString("Der Plan konnte nicht in die Datei \"") + path + "\" geschrieben werden.");
    return FALSE;
  }
  const CString temporary = CString(path) + ".tmp";
  try {
    CFile file(temporary.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    const std::vector<BYTE>& bytes = memory.Bytes();
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
  } catch (const std::exception&) {
    try {
      // Removes a file that was written in part; if even that fails, the box below still reports
      // the real error.
      CFile::Remove(temporary.c_str());
    } catch (const std::exception&) {
    }
    Box(CString("Der Plan konnte nicht in die Datei \"") + path + "\" geschrieben werden.");
    return FALSE;
  }
  // Renaming does not replace a file here: the old plan goes first; should the rename then fail, the
  // written plan stays under the temporary name, and the box names it.
  try {
    // The old file may not exist, as on a first save, so a failure here is passed over and the
    // rename decides.
    CFile::Remove(path);
  } catch (const std::exception&) {
  }
  try {
    CFile::Rename(temporary.c_str(), path);
  } catch (const std::exception&) {
    Box(CString("Der Plan konnte nicht in die Datei \"") + path + "\" geschrieben werden. Er steht in \"" + temporary +
        "\".");
    return FALSE;
  }
  SetPathName(path);
  SetModifiedFlag(FALSE);
  return TRUE;
}

// TRUE means the shown plan may be left, not that it was saved: answering No gives TRUE as well.
BOOL CVelmoDoc::SaveModified() {
  CVelmoApp& app = App();
  m_plan.WriteBack();  // an open edit counts
  // A plan read only in part may be left (the stored one stays whole); the box has said it is not saved.
  if (app.HasClient()) return OnSaveDocument(nullptr) || m_plan.IsCutShort();
  if (!modified_ || app.m_hShellView) return TRUE;
  const CString name = path_.IsEmpty() ? CString("Unbenannt") : path_;
  const int answer = Box(CString("\xC4nderungen in \"") + name + "\" speichern?", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return FALSE;
  if (answer == IDNO) return TRUE;
  // A cancelled file dialog gives FALSE here, so whoever wanted to leave the plan stays on it.
  return path_.IsEmpty() ? OnFileSaveAs(nullptr) : OnSaveDocument(path_.c_str());
}

BOOL CVelmoDoc::SaveToPath(const char* path) {
  if (!path || !*path) return FALSE;
  return OnSaveDocument(path);
}

BOOL CVelmoDoc::OnFileSave() {
  CVelmoApp& app = App();
  m_plan.BeginCommand();
  app.DisableHostWindows();
  const BOOL saved = OnSaveDocument(path_.c_str());
  app.EnableHostWindows();
  if (saved) app.ShowTitle();
  return saved;
}

BOOL CVelmoDoc::OnFileSaveAs(const char* chosen_path) {
  CVelmoApp& app = App();
  m_plan.BeginCommand();
  app.DisableHostWindows();
  const CFK remembered = app.m_currentKey;
  const bool client = app.HasClient();
  CString path = chosen_path ? chosen_path : "";
  if (path.IsEmpty()) {
    // The plan of a client is proposed under its number in the export folder; it stays the client's.
    const CString proposed =
        client ? app.m_strExportFolder + "\\" + CVelmoApp::ClientNumber(remembered) + ".vmo" : path_;
    CFileDialog dialog(FALSE, "vmo", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       " Plan (*.vmo)|*.vmo|Alle Dateien (*.*)|*.*||", app.m_pMainWnd);
    if (dialog.DoModal() == IDOK) path = dialog.GetPathName();
  }
  // With the key emptied, OnSaveDocument writes to the file instead of the client's store. It also
  // changes the path, so key and path are both put back afterwards and the plan remains the
  // client's.
  if (client) app.m_currentKey = CFK(nullptr, 'b');
  const CString old_path = path_;
  // A cancelled dialog leaves the path empty; the method then still runs to its end, to restore
  // the key and enable the host windows.
  BOOL saved = path.IsEmpty() ? FALSE : OnSaveDocument(path.c_str());
  if (client) {
    app.m_currentKey = remembered;
    path_ = old_path;
  }
  app.EnableHostWindows();
  app.ShowTitle();
  return saved;
}

void CVelmoDoc::OnExportClient(LONG diary_kind) {
  CVelmoApp& app = App();
  m_plan.BeginCommand();
  app.DisableHostWindows();
  if (modified_ && app.HasClient() && !OnSaveDocument(nullptr)) {
    app.EnableHostWindows();
    return;  // the export would write the stored plan, not the one shown
  }
  CPointerArray keys;
  CFK key = app.m_currentKey;
  // The array holds the address of a local copy, which lives until the export call has returned.
  keys.Add(&key);
  KLSerOutCFK(app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : 0, "", 5, &keys, diary_kind);
  app.EnableHostWindows();
}
