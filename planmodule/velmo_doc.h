#pragma once
// The plan document: it owns the open plan (CVelmoMain) through the plan operations object CKGridPlan,
// writes and reads the plan archive, saves a client's plan to the client's plan data and loads it from
// there, and carries the File commands Save, Save As and the client export.

#include <functional>
#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/velmo_main.h"
#include "framework/cstring.h"
#include "framework/file.h"
#include "grid/plan_grid.h"
#include "gui_frame/frame.h"
#include "saveno/print_layout.h"

struct ExportOptions;
class CVelmoDoc;
struct StddPositionEntry;

// The progress text of a run of chosen foods: "00002 / 120 - 1:15" (index, count, whole seconds).
CString PlanInsertProgressText(LONG index, LONG count, LONG seconds);
// The food codes of a meal in the list file, split at ",; ", each a key of type b.
std::vector<CFK> MealKeysFromList(const char* value);

// The key under which the nutrient and allergen displays see the whole plan: a client's (C) as its E
// key, a catering group's (F) as its H key, any other as a key of type b of its ident.
CFK PlanDisplayKey(const CFK& plan_key);
// The plan grid's row height for a font of the size in whole points.
int PlanRowHeightForPoints(int points);
// The owner of the plan document's progress bars: the registered form, else the registered plan window,
// else the one the text library notes, else the plan module's main window, else the shell's frame.
HWND ProgressOwnerWindow();

// The plan operations of the document: it owns the open container and the plan grid that shows it.
class CKGridPlan {
 public:
  CKGridPlan();
  ~CKGridPlan();

  CVelmoMain* Plan() const { return plan_.get(); }
  // Takes the container (the old one is deleted first).
  void Attach(std::unique_ptr<CVelmoMain> plan);
  // The grid shows the container anew.
  void Refresh();
  // The grid's open edit into the items (before storing).
  void WriteBack() { grid_.EndEdit(); }
  // Commands 57643 and 57644: one step of the grid's history back or forward; the grid gets the focus.
  void Undo();
  void Redo();
  bool CanUndo() const { return grid_.CanUndo(); }
  bool CanRedo() const { return grid_.CanRedo(); }
  MyCug& Grid() { return grid_; }
  // The grid window exists: it shows the container.
  void ShowInGrid();
  int RowCount() const;
  bool IsCutShort() const { return plan_ && plan_->IsCutShort(); }

  // The plan archived into the key's plan data. FALSE, with the reason shown, when the archive or the
  // write failed; the stored plan is then unchanged.
  BOOL SavePlanToClient(const CFK& key, CVelmoDoc& document);
  // The key's stored plan replaces the open one. FALSE, with the reason shown, when the stored plan could
  // not be read: the open plan is then an empty plan and the stored one is left as it is.
  BOOL LoadPlanFromClient(HWND parent, const CFK& key, CVelmoDoc& document);
  // Load, take over the standard protocol and make the key the current client or menu plan.
  void SwitchToKey(HWND parent, const CFK& key, CVelmoDoc& document);
  // Commands 57601 and 3072: the client choice, then the switch to the chosen key.
  void ChooseClient(HWND view, CVelmoDoc& document);
  // Commands 3130 and 3131: the next or the previous client of the client list.
  void NextPlan(CVelmoDoc& document) { Browse(document, +1); }
  void PreviousPlan(CVelmoDoc& document) { Browse(document, -1); }
  // The switch to the key written in a client-list text (its part before the first tab).
  void SwitchByText(const CString& text, CVelmoDoc& document);
  // Command 3115: the stored plan into the consumption protocol (saved first); the library's answer.
  LONG CopyPlanToConsumption(HWND view, CVelmoDoc& document);
  // The plan's reference person and diet (commands 3021 and 3004, F2); a client's is written back.
  void EditClientData(HWND view, CVelmoDoc& document);
  // Command 1110 (F4): the foods chosen in the insert-by-key dialog go in at the current row.
  void InsertByKey(HWND view);
  // Command 1111 (F5): the foods chosen in the filter; a search inside the plan marks its hits instead.
  void InsertWithFilter(HWND parent, CVelmoDoc& document);
  // Command 1105 (F3): positions of the plan's standard protocol.
  void InsertFromStandardProtocol(HWND parent, CVelmoDoc& document);

  // What the dialogs hand to the list callbacks.
  struct InsertContext {
    CKGridPlan* owner = nullptr;
    CVelmoDoc* document = nullptr;
    HWND parent = 0;
    bool empty_selection = false;
    CString title;
  };
  // The dialogs' callbacks: each confirmed list goes in as one step, one row per entry, with a bar from
  // 17 entries on.
  static void OnKeyList(CPointerArray* keys, LPARAM context);
  static void OnPositionList(CPointerArray* positions, LPARAM context);
  int InsertKeyRow(const CFK* key, MyCug::InsertRun& run);
  int InsertPositionRow(const StddPositionEntry* entry, MyCug::InsertRun& run);
  int LastInsertResult() const { return last_insert_result_; }
  bool LastListShowedProgress() const { return last_progress_shown_; }

  // Headlines and the templates (each template one step).
  int InsertHeadline(MyCug::InsertRun& run, const CString& text, int level, int days, WORD flags);
  int InsertHeadlineRow(const CString& text, int level, int days, MyCug::InsertRun& run);
  void InsertMeal(bool with_foods, const CString& text, int type, bool with_headline, MyCug::InsertRun& run);
  void InsertMealFoods(int type, MyCug::InsertRun& run);
  // The foods of a meal type: the list file's when it names the meal, else the built-in list.
  static std::vector<CFK> MealFoods(int type);
  void InsertDay(bool with_foods, const CString& text, bool with_meals, MyCug::InsertRun& run);
  void InsertSingleHeadline();
  void InsertMealTemplate(const CString& text, int type, bool with_foods);
  void InsertDayTemplate(const CString& text, bool with_meals, bool with_foods);
  void InsertWeekTemplate(int days, bool with_foods);
  void InsertLunchWeekTemplate(int days, bool with_foods);
  void InsertBareTemplate(const CString& text, int level, int days);
  // Commands 3154 (F7) and 3012, 3119 (F6, Shift+F6): the nutrient display of the whole plan, or of the
  // current food row (of the selected rows when several are); nothing on any other row.
  void ShowPlanNutrients(HWND view, bool add);
  void ShowRowNutrients(HWND view, bool compare);
  // Command 3176 (Ctrl+Alt+F6): the allergens of the plan's foods against the client's.
  void ShowPlanAllergens(HWND view, HWND main_window, HWND shell_frame);
  // Command 3061 (Alt+F11): the plan's nutrient columns chosen; the grid rebuilds them.
  void ChoosePlanNutrients(HWND view, CVelmoDoc& document);
  // Command 3017: the grid's font from the font dialog; the row height follows its size and the plan keeps
  // both.
  void ChooseFont(CWnd* view);
  // Command 1115 (Alt+F2): the plan's standard protocol chosen from the standard plans; Cancel keeps it.
  void ChooseStandardProtocol(HWND view);
  // Command 3018: the grid's default font and row height again; the plan keeps them.
  void ChooseDefaultFont();
  // The copy dialog's columns and options, in the dialogs library's group "plan copy".
  static void DefineCopyColumns();
  // At the start: the columns defined; a grid given takes over the stored choice.
  static void LoadCopyConfig(MyCug* grid);
  // Command 3071: the copy dialog; its "Kopieren" copies the selected rows, or the current one, at once.
  void ConfigureCopy(HWND view);
  // Command 3129: the food rows whose number or amount is 0 go, as one step; the plan is then modified.
  void RemoveUnusedRows(CVelmoDoc& document);
  // The grid's windows invalidated and painted at once.
  void RepaintWindows();
  // Commands 3163 to 3170: n header lines, or none when there are n already.
  void SetHeaderLineCount(int count);

  // The questions: commands 3143, 3144, 3053, 3155 and 1120.
  void SetNumberForAll();
  void SetAmountForAll();
  void SetDaysDialog();
  void ChangePersons();
  // ---- the plan to the office program and its shopping list ----
  // FALSE, after a notice, with more nutrient columns than a page shows.
  BOOL CheckNutrientCount(HWND parent);
  void ExportPlanWithRecipes(HWND parent, CVelmoDoc& document, bool pictures);
  void ExportPlanOnly(HWND parent, CVelmoDoc& document, bool bracket);
  void ShowShoppingList(HWND parent, CVelmoDoc& document);
  void WordOptions(HWND parent, CVelmoDoc& document);
  LONG LastWordPersons() const { return last_word_persons_; }
  LONG LastWordLayout() const { return last_word_layout_; }
  void ShowRowCount();

  // The command bracket: an open cell edit is finished and remembered once per command; End enables
  // the host windows and gives the edit (or the cell) back. Window message 99 gives it back too.
  void BeginCommand();
  void EndCommand();
  void RestoreEdit();
  // The bracket's end (EnableHostWindows): the grid's cell, or the edit given back with the flag.
  void CloseBracket(bool restore_edit);
  bool CommandOpen() const { return bracket_open_; }
  bool EditSaved() const { return edit_state_.saved; }
  // After a load: the stored menu position of the plan.
  void GoToMenuPosition();
  void ForgetBrowseList();
  // Command 3116: the consumption protocol onto the end of the plan.
  void CopyConsumptionToPlan(HWND view, CVelmoDoc& document);

  CFK m_stddKey{nullptr, 'b'};  // the plan's standard protocol, from the header's last text
  // The page layout of the plan's prints, its own heading text with it (command 3059).
  PrintLayoutRecord m_printLayout;

 private:
  void Browse(CVelmoDoc& document, int step);
  void InsertList(LONG count, InsertContext& context, const std::function<int(LONG, MyCug::InsertRun&)>& insert_one);
  void RunTemplate(bool wait_cursor, const std::function<void(MyCug::InsertRun&)>& inserts);
  void AskForRange(bool count);
  bool HasFoldedRows() const;
  struct EditState {
    bool saved = false;
    bool editor_open = false;
    bool next_row = false;
    int sel_start = 0;
    int sel_end = 0;
    int row = 0;
    int column = 0;
    const CVelmoMain* plan = nullptr;
  };
  EditState edit_state_;
  bool bracket_open_ = false;
  ExportOptions WordExportOptions() const;
  bool SaveForWord(CVelmoDoc& document);
  bool ExportPlanFile(HWND parent, LONG features, LONG persons);
  LONG last_word_persons_ = 0;
  LONG last_word_layout_ = 0;
  CString shop_caption_;
  int last_insert_result_ = 0;
  bool last_progress_shown_ = false;
  bool modified_ = false;
  void Step(bool redo);
  std::unique_ptr<CVelmoMain> plan_;
  MyCug grid_;
  bool load_failed_ = false;     // the stored plan could not be read: the empty plan shown is not it
  bool cut_short_told_ = false;  // the box about a plan read only in part was shown
  CPointerArray* browse_list_ = nullptr;
  int browse_index_ = -1;
};

class CVelmoDoc : public CDocument {
  DECLARE_DYNCREATE(CVelmoDoc)

 public:
  CVelmoDoc();
  ~CVelmoDoc() override;

  BOOL OnNewDocument() override;
  void Serialize(CArchive& archive) override;
  // A client's plan goes to the client's plan data, any other plan into the file. FALSE (and the flag
  // kept) when the save failed.
  virtual BOOL OnSaveDocument(const char* path);
  BOOL SaveToPath(const char* path);
  // Before the plan is given up: a client's plan is saved to the client; a modified plan of a file is
  // saved after the question (stand-alone). FALSE when the plan is to stay: cancelled or not saved.
  BOOL SaveModified();
  // Command 3011: a client's plan saved to the client without questions; TRUE when stored.
  BOOL SaveToClientQuietly();

  // An empty plan with the creation values replaces the open one.
  void ReplaceContainer();
  // TRUE when the archive was written.
  BOOL WritePlan(CFile& file);
  // 0 when read, 1 when not (the plan is then empty).
  int ReadPlan(CFile& file);

  BOOL IsModified() const { return modified_; }
  void SetModifiedFlag(BOOL modified = TRUE);
  const CString& GetPathName() const { return path_; }
  void SetPathName(const char* path) { path_ = path ? path : ""; }

  CFrameWnd* BeginBusy();
  void EndBusy(CFrameWnd* frame);

  // The File commands of the document: 57603, 57604 and 3091; TRUE when carried out without a failure. The
  // export writes the client with the plan, or (diary kind 1 QL6, 2 QL7) the plan as a diary.
  BOOL OnFileSave();
  BOOL OnFileSaveAs(const char* chosen_path);
  void OnExportClient(LONG diary_kind = 0);

  CKGridPlan m_plan;

 private:
  BOOL modified_ = FALSE;
  CString path_;
};
