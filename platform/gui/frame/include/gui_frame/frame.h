#pragma once
// The single-document program of the class framework: a template makes the document, the frame window and
// the view; the frame lays the view out above its status bar. A frame and a view delete themselves when
// their windows are gone; the document goes with its last frame.

#include <vector>

#include "framework/archive.h"
#include "framework/cstring.h"
#include "gui/dc.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "gui_frame/api.h"
#include "gui_frame/app.h"
#include "gui_frame/menu_bar.h"

class CFrameWnd;
class CView;
class CPrintInfo;
class CPreviewView;

// The ids of the frame's parts and of the status bar's standard indicators.
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // 59393
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT ID_SEPARATOR = 0;
// The command that ends the application (its main window is closed).
inline constexpr UINT ID_APP_EXIT = 0xE141;  // 57665
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;
// The class name prefix of the frame windows, by which a second instance finds the first.
inline constexpr const char* kFrameClassPrefix = "Afx:400000:";

class GUI_FRAME_API CDocument : public CObject {
  DECLARE_DYNCREATE(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  // A new, empty document: DeleteContents; TRUE.
  virtual BOOL OnNewDocument();
  virtual void DeleteContents();
  // Closes the document's frames (which ends a program whose main frame goes) and deletes the document.
  virtual void OnCloseDocument();
  virtual void Serialize(CArchive& archive);

  const CString& GetTitle() const { return title_; }
  virtual void SetTitle(LPCSTR title);
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return views_; }

  class CSingleDocTemplate* m_pDocTemplate = nullptr;

 private:
  CString title_;
  std::vector<CView*> views_;
  bool closing_ = false;
};

class GUI_FRAME_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const;
  // The drawing of the view; OnPaint calls it with the paint DC, OnPrint with the printer's.
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();

  // The print flow. OnFilePrint: OnPreparePrinting (the base runs DoPreparePrinting: the print dialog,
  // whose DC the print uses), OnBeginPrinting, then for each page of the dialog's range OnPrepareDC and
  // OnPrint (the base draws with OnDraw), OnEndPrinting. OnFilePrintPreview does the same with the default
  // printer's DC without a dialog and shows the pages in a preview frame; closing it calls
  // OnEndPrintPreview (the base: OnEndPrinting). Nothing prints when a step refuses.
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);
  void OnFilePrint();
  // FALSE when the preview could not be opened (its printer or its window).
  BOOL OnFilePrintPreview();
  CPreviewView* preview() const { return preview_; }

  void OnPaint() override;
  void PostNcDestroy() override;

  CDocument* m_pDocument = nullptr;

 private:
  friend class CPreviewView;
  CPreviewView* preview_ = nullptr;
};

// The status line: panes from SetIndicators, the first separator stretching; the indicator panes show
// their texts while their keys are toggled on.
class GUI_FRAME_API CStatusBar : public CWnd {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();
  ~CStatusBar() override;

  // A child at the bottom of the parent, its height that of a line of text with its borders.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(panes_.size()); }
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  // The pane's rectangle in the bar's client coordinates; empty for an index outside.
  void GetItemRect(int index, RECT* rect) const;
  int Height() const;

  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  // The bar's window text is its first pane's.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct Pane {
    UINT id = ID_SEPARATOR;
    CString text;
    int width = 0;  // 0: stretches
  };
  std::vector<Pane> panes_;
};

// To a frame: its status line shows the prompt of the command wParam (none for 0), as a tool bar asks while
// the mouse is over one of its buttons.
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;

class GUI_FRAME_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // The top-level window with the application's name as title and icon resource_id as its big icon; the
  // class name begins with kFrameClassPrefix. Hidden until shown.
  virtual BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
  // Before the window is made: the style may change here.
  virtual BOOL PreCreateWindow(DWORD& style);
  // The status bar (the child of id AFX_IDW_STATUS_BAR) at the bottom, the view above it.
  virtual void RecalcLayout();
  CView* GetActiveView() const { return active_view_; }
  void SetActiveView(CView* view) { active_view_ = view; }
  CDocument* GetActiveDocument() const { return active_view_ ? active_view_->GetDocument() : nullptr; }
  // Shows the frame with the command and gives its view the initial update.
  void InitialUpdateFrame(int show_command);

  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  // The keyboard goes on to the active view.
  void OnSetFocus(HWND old_focus) override;
  // ID_APP_EXIT closes the application's main window (the application's command, as the frame routes it).
  // A command without a control (menu, accelerator, tool bar, posted by another window) whose update
  // rule refuses it is not carried out.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // WM_INITMENUPOPUP greys the pop-up's commands by their update rules. WM_MENUSELECT and
  // WM_SETMESSAGESTRING show the prompt of the command highlighted (SetMessageText), none after the menu
  // closed or for a pop-up.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The prompt of a command that the status line shows while its menu item is highlighted or the mouse is
  // over its tool-bar button. The base has none.
  virtual CString GetMessageString(UINT id) const;
  // Shows the command's prompt (none for 0) in the first pane of the status line (AFX_IDW_STATUS_BAR).
  void SetMessageText(UINT id);

  // The update rule of a command: FALSE greys it in the menus and refuses it. The base allows all.
  virtual BOOL IsCommandEnabled(UINT id);
  // The menu bar (child AFX_IDW_MENU_BAR) showing the menu, which the bar then owns; at the top.
  BOOL SetMenuBar(HMENU menu);
  CMenuBar* GetMenuBar() const;
  HMENU GetMenu() const;
  void DrawMenuBar();
  // The keys that stand for commands; TranslateAccelerator carries out the key's command (with the
  // modifiers now held) through the route and answers TRUE when the key is in the table.
  void SetAccelerators(std::vector<Accelerator> table) { accelerators_ = std::move(table); }
  BOOL TranslateAccelerator(UINT key);

  // The application whose main window this may be (set by the template).
  CWinApp* m_pApp = nullptr;

 private:
  CView* active_view_ = nullptr;
  std::vector<Accelerator> accelerators_;
};

class GUI_FRAME_API CDocTemplate : public CObject {
 public:
  CDocTemplate(UINT resource_id, const CRuntimeClass* document_class, const CRuntimeClass* frame_class,
               const CRuntimeClass* view_class);
  ~CDocTemplate() override;

  // Makes a new document with its frame and view; nullptr when one of them cannot be made.
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) = 0;
  virtual void CloseAllDocuments() = 0;
  void SetApp(CWinApp* app) { app_ = app; }

 public:
  // A new frame with its view, for the document or (null) for none; nullptr when either cannot be made.
  CFrameWnd* CreateNewFrame(CDocument* document);

 protected:
  UINT resource_id_;
  const CRuntimeClass* document_class_;
  const CRuntimeClass* frame_class_;
  const CRuntimeClass* view_class_;
  CWinApp* app_ = nullptr;
};

// One document at a time: a new one closes the previous.
class GUI_FRAME_API CSingleDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) override;
  void CloseAllDocuments() override;
  CDocument* Document() const { return document_; }
  void DocumentClosed(CDocument* document);

 private:
  CDocument* document_ = nullptr;
};
