#pragma once
// The plan document: it owns the open plan (CVelmoMain) through the plan operations object CKGridPlan,
// writes and reads the plan archive, saves a client's plan to the client's plan data and loads it from
// there, and carries the File commands Save, Save As and the client export.

#include <memory>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "common/plan/velmo_main.h"
#include "framework/cstring.h"
#include "framework/file.h"
#include "grid/plan_grid.h"
#include "gui_frame/frame.h"

class CVelmoDoc;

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
  // Command 1110 (F4): the foods chosen in the insert-by-key dialog go in at the current row.
  void InsertByKey(HWND view);
  // Command 3116: the consumption protocol onto the end of the plan.
  void CopyConsumptionToPlan(HWND view, CVelmoDoc& document);

  CFK m_stddKey{nullptr, 'b'};  // the plan's standard protocol, from the header's last text

 private:
  void Browse(CVelmoDoc& document, int step);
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
