/*
 * Gives the control procedures, the wrappers around them and the parent windows one shared set of
 * numbers and records, with the values of the Win32 API. Requests travel down to a control as
 * messages. Its notifications travel up in WM_COMMAND, packed by MakeCommandWparam, and owner
 * drawing and sorting use records passed by pointer. Styles share one 32-bit word: the high half
 * belongs to the window, the low half to its class, so the same low bit means different things on
 * a button and on an edit. RegisterStandardControls has to run before a window of these classes is
 * made.
 */
#pragma once
// The standard controls of the window layer: their window styles, messages, notifications and the
// records they exchange with their parents. The controls are class procedures registered under the
// classic class names ("BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "STATIC"), drawn by us with the device
// context; the framework wrappers (CButton ...) and CDialog with its templates sit on top of them.

#include "framework/gdi_types.h"
#include "framework/types.h"
#include "gui_controls/api.h"
#include "window/messages.h"
#include "window/window_model.h"

using DWORD_PTR = std::uintptr_t;
using TCHAR = char;
using LPINT = int*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Window styles beyond the window model's own.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
// Two bits, WS_BORDER | WS_DLGFRAME, so a plain bordered window also gives a nonzero result for
// style & WS_CAPTION. Compare the masked value with WS_CAPTION itself.
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. On a control in a
// dialog the bits mean group and tab stop, on a framed top-level window the two caption boxes, so
// look at the kind of window before testing them.
inline constexpr DWORD WS_GROUP = 0x00020000u;
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Adds up to 0x00CF0000.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended styles (kept in the templates; the sunken client edge draws the classic field border).
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
// Extended styles live in a word of their own. In the ordinary style word this same value would
// read as WS_GROUP.
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x01u;
inline constexpr DWORD DS_SYSMODAL = 0x02u;
inline constexpr DWORD DS_LOCALEDIT = 0x20u;
inline constexpr DWORD DS_SETFONT = 0x40u;
inline constexpr DWORD DS_MODALFRAME = 0x80u;
inline constexpr DWORD DS_NOIDLEMSG = 0x100u;
inline constexpr DWORD DS_SETFOREGROUND = 0x200u;
inline constexpr DWORD DS_3DLOOK = 0x0004u;
inline constexpr DWORD DS_FIXEDSYS = 0x0008u;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010u;
inline constexpr DWORD DS_CONTROL = 0x0400u;
inline constexpr DWORD DS_CENTER = 0x0800u;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000u;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000u;

// Button styles, states and messages.
inline constexpr DWORD BS_PUSHBUTTON = 0x0u;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1u;
inline constexpr DWORD BS_CHECKBOX = 0x2u;
// An auto kind changes its own check state on a click, while BS_CHECKBOX, BS_RADIOBUTTON and
// BS_3STATE leave that to the parent.
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3u;
inline constexpr DWORD BS_RADIOBUTTON = 0x4u;
inline constexpr DWORD BS_3STATE = 0x5u;
inline constexpr DWORD BS_AUTO3STATE = 0x6u;
inline constexpr DWORD BS_GROUPBOX = 0x7u;
inline constexpr DWORD BS_USERBUTTON = 0x8u;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9u;
// A type of its own and not a flag: 0xB | BS_AUTOCHECKBOX is 0xB again, so an owner-drawn button
// cannot also be a check box by style.
inline constexpr DWORD BS_OWNERDRAW = 0xBu;
// The types are numbers and not bits, so mask first and then compare. A style of WS_TABSTOP |
// BS_AUTOCHECKBOX is 0x00010003, and masking leaves 0x3. A bare test for BS_DEFPUSHBUTTON (0x1)
// would wrongly match it.
inline constexpr DWORD BS_TYPEMASK = 0xFu;
inline constexpr DWORD BS_LEFTTEXT = 0x20u;
inline constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
inline constexpr DWORD BS_TEXT = 0x0u;
inline constexpr DWORD BS_LEFT = 0x100u;
inline constexpr DWORD BS_RIGHT = 0x200u;
// Equals BS_LEFT | BS_RIGHT: the horizontal place is a two-bit field, to be masked with BS_CENTER
// and compared. BS_VCENTER is the same for BS_TOP and BS_BOTTOM.
inline constexpr DWORD BS_CENTER = 0x300u;
inline constexpr DWORD BS_TOP = 0x400u;
inline constexpr DWORD BS_BOTTOM = 0x800u;
inline constexpr DWORD BS_VCENTER = 0xC00u;
inline constexpr DWORD BS_PUSHLIKE = 0x1000u;
inline constexpr DWORD BS_MULTILINE = 0x2000u;
inline constexpr DWORD BS_NOTIFY = 0x4000u;
inline constexpr DWORD BS_FLAT = 0x8000u;

inline constexpr int BST_UNCHECKED = 0x0;
inline constexpr int BST_CHECKED = 0x1;
inline constexpr int BST_INDETERMINATE = 0x2;
// BST_PUSHED and BST_FOCUS are flags above the two-bit check value. A checked button that is
// pressed and focused has the state 0x1 + 0x4 + 0x8 = 0xD, so mask with 0x3 before comparing with
// BST_CHECKED.
inline constexpr UINT BST_PUSHED = 0x4;
inline constexpr UINT BST_FOCUS = 0x8;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
// Not the reverse of BM_GETSTATE: it changes the pressed look, while the check value is set with
// BM_SETCHECK.
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;

// Asked of an owner-drawn button, which draws its own caption, by the window listing: kCaptionFits or
// kCaptionCut (a line beyond its face or under another of its texts); a button that cannot tell leaves
// the message to the default procedure, which answers 0.
inline constexpr UINT kQueryCaptionFit = 0xBFF0;
// Starts at 1 so that the default procedure's 0 stays apart as "no answer". Compare with the
// constants, since kCaptionCut is nonzero too.
inline constexpr LRESULT kCaptionFits = 1;
inline constexpr LRESULT kCaptionCut = 2;

// Zero is also the code a menu command carries in WM_COMMAND. The control handle in lParam, 0 for
// a menu, tells the two apart.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_PAINT = 1;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_DBLCLK = BN_DOUBLECLICKED;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;

// Edit styles, messages and notifications.
inline constexpr DWORD ES_LEFT = 0x0000u;
inline constexpr DWORD ES_CENTER = 0x0001u;
inline constexpr DWORD ES_RIGHT = 0x0002u;
inline constexpr DWORD ES_MULTILINE = 0x0004u;
inline constexpr DWORD ES_UPPERCASE = 0x0008u;
inline constexpr DWORD ES_LOWERCASE = 0x0010u;
inline constexpr DWORD ES_PASSWORD = 0x0020u;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040u;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080u;
inline constexpr DWORD ES_NOHIDESEL = 0x0100u;
inline constexpr DWORD ES_OEMCONVERT = 0x0400u;
inline constexpr DWORD ES_READONLY = 0x0800u;
inline constexpr DWORD ES_WANTRETURN = 0x1000u;
inline constexpr DWORD ES_NUMBER = 0x2000u;

// Positions packed into the result have sixteen bits each. For longer texts, Win32 callers pass
// pointers in wParam and lParam, which receive the full values.
inline constexpr UINT EM_GETSEL = 0x00B0;
// By the Win32 convention, 0 and -1 select the whole text, and a start of -1 removes the
// selection.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SETRECT = 0x00B3;
inline constexpr UINT EM_SETRECTNP = 0x00B4;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
// In Win32 the caller puts the buffer's size into its first 16-bit word before sending, and the
// copied line gets no terminating zero.
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same number under a second name, so a switch can have a case for one of the two but not for
// both.
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
// Comes after the changed text is drawn, EN_UPDATE before it.
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_ERRSPACE = 0x0500;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT EN_HSCROLL = 0x0601;
inline constexpr UINT EN_VSCROLL = 0x0602;

// The edit messages of the clipboard.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
// Deletes the selected text without touching the clipboard. On a combo box this concerns the edit
// field; the items are removed with CB_RESETCONTENT.
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

// Combo box styles, messages and notifications.
inline constexpr DWORD CBS_SIMPLE = 0x0001u;
inline constexpr DWORD CBS_DROPDOWN = 0x0002u;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so the kind is a two-bit number. Testing the CBS_DROPDOWN bit
// alone also matches a drop-down list, which has no edit field.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003u;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010u;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020u;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040u;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080u;
inline constexpr DWORD CBS_SORT = 0x0100u;
// For an owner-drawn box this decides what CB_ADDSTRING stores: with it the text is copied,
// without it the lParam itself becomes the item's data.
inline constexpr DWORD CBS_HASSTRINGS = 0x0200u;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400u;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800u;
inline constexpr DWORD CBS_UPPERCASE = 0x2000u;
inline constexpr DWORD CBS_LOWERCASE = 0x4000u;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
// Writes the text and its terminating zero into the caller's buffer without knowing its size. Ask
// CB_GETLBTEXTLEN first and provide one character more.
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
// Selecting by message sends the parent no CBN_SELCHANGE. An index of -1 clears the selection and
// answers CB_ERR although it worked.
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

inline constexpr int CB_OKAY = 0;
// Also the answer of CB_GETCURSEL when nothing is selected. From CB_GETITEMDATA it cannot be told
// from a stored value of -1.
inline constexpr int CB_ERR = -1;
inline constexpr int CB_ERRSPACE = -2;

// Negative, so it is an int. Cut to the sixteen bits of WM_COMMAND's high word it arrives as
// 0xFFFF, and a receiver has to narrow the constant the same way before comparing.
inline constexpr int CBN_ERRSPACE = -1;
// Codes repeat between classes: 1 is also BN_PAINT, LBN_SELCHANGE and STN_DBLCLK. A parent has to
// settle which control is speaking before it reads the code.
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;

// List box styles, messages and notifications.
inline constexpr DWORD LBS_NOTIFY = 0x0001u;
inline constexpr DWORD LBS_SORT = 0x0002u;
inline constexpr DWORD LBS_NOREDRAW = 0x0004u;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008u;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010u;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020u;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040u;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080u;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100u;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200u;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400u;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800u;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000u;
inline constexpr DWORD LBS_NODATA = 0x2000u;
inline constexpr DWORD LBS_NOSEL = 0x4000u;
// Mixes class bits with window bits, 0x00A00003 in all. Because it sorts, the place of an added
// string is the index LB_ADDSTRING answers, not the end of the list.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_SELITEMRANGEEX = 0x0183;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
// For lists with multiple selection; LB_SETCURSEL and LB_GETCURSEL serve those with a single one.
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTABSTOPS = 0x0192;
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SELITEMRANGE = 0x019B;
inline constexpr UINT LB_SETANCHORINDEX = 0x019C;
inline constexpr UINT LB_GETANCHORINDEX = 0x019D;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// The low word of the answer is the nearest item's index, and the high word is 1 when the point
// lies outside the client area.
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

inline constexpr int LBN_ERRSPACE = -2;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT LBN_SELCANCEL = 3;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;

// What a list box with LBS_WANTKEYBOARDINPUT asks its parent.
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
// The parent's answer steers the list: -2 means the parent has dealt with the key, -1 asks for the
// default action, and an index of 0 or more asks for the default action on that item.
inline constexpr UINT WM_CHARTOITEM = 0x002F;

// Static styles, messages and notifications.
inline constexpr DWORD SS_LEFT = 0x00u;
inline constexpr DWORD SS_CENTER = 0x01u;
inline constexpr DWORD SS_RIGHT = 0x02u;
inline constexpr DWORD SS_ICON = 0x03u;
inline constexpr DWORD SS_BLACKRECT = 0x04u;
inline constexpr DWORD SS_GRAYRECT = 0x05u;
inline constexpr DWORD SS_WHITERECT = 0x06u;
inline constexpr DWORD SS_BLACKFRAME = 0x07u;
inline constexpr DWORD SS_GRAYFRAME = 0x08u;
inline constexpr DWORD SS_WHITEFRAME = 0x09u;
inline constexpr DWORD SS_SIMPLE = 0x0Bu;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0Cu;
inline constexpr DWORD SS_OWNERDRAW = 0x0Du;
inline constexpr DWORD SS_BITMAP = 0x0Eu;
inline constexpr DWORD SS_ETCHEDHORZ = 0x10u;
inline constexpr DWORD SS_ETCHEDVERT = 0x11u;
inline constexpr DWORD SS_ETCHEDFRAME = 0x12u;
// Static types are numbers in the low five bits. SS_BITMAP | SS_CENTERIMAGE is 0x20E, and masking
// leaves 0x0E; tested bit by bit, SS_BITMAP would also look like SS_RIGHT.
inline constexpr DWORD SS_TYPEMASK = 0x1Fu;
// Without it an ampersand in the text marks the next letter as a mnemonic and is not shown itself,
// which matters for names and other data.
inline constexpr DWORD SS_NOPREFIX = 0x80u;
inline constexpr DWORD SS_NOTIFY = 0x100u;
inline constexpr DWORD SS_CENTERIMAGE = 0x200u;
inline constexpr DWORD SS_SUNKEN = 0x1000u;

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr UINT IMAGE_BITMAP = 0;

inline constexpr UINT STN_CLICKED = 0;
inline constexpr UINT STN_DBLCLK = 1;
inline constexpr UINT STN_ENABLE = 2;
inline constexpr UINT STN_DISABLE = 3;

// The answers of WM_GETDLGCODE.
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
inline constexpr UINT DLGC_WANTTAB = 0x0002;
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS. The answers are flags, so a control combines what it wants
// with what it is.
inline constexpr UINT DLGC_WANTMESSAGE = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// The dialog messages.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
// Numbers from WM_USER up belong to the receiving window's class, so send DM_ messages to dialogs
// alone; another class may read the same number differently.
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of DM_GETDEFID's answer when there is a default button, with its id in
// the low word. For id 1 the answer is 0x534B0001; without a default button it is 0.
inline constexpr UINT DC_HASDEFID = 0x534B;
// With a nonzero low word in lParam, wParam is the handle of the control to focus; otherwise it
// chooses the next (0) or previous control. Unlike a bare focus change, it also moves the default
// button's mark.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;

// Owner-drawn controls: WM_DRAWITEM carries a DRAWITEMSTRUCT* in lParam, WM_MEASUREITEM a MEASUREITEMSTRUCT*.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;

// The action bits say why drawing is asked for, the ODS_ bits how the item should look afterwards.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;

inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_NOACCEL = 0x0100;
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// Filled by the control and read by whoever draws. Since the device context is the control's,
// select its former objects back before returning.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  // The item's index in a list or combo box. An empty one that has the focus sends -1, which is
  // 0xFFFFFFFF in this unsigned field, so check for it before fetching any text.
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = 0;
  HDC hDC = nullptr;  // the control's device context, valid during the message
  RECT rcItem;
  DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Travels both ways: the control names the item, and the parent writes the size into itemHeight
// before it returns. There is no window handle here, so the parent finds the control by CtlID.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  DWORD_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// WM_COMPAREITEM: an item not yet in the list (being inserted) has the index -1. The answer is -1 when
// the first item sorts before the second, 0 when they are equal, 1 after.
struct COMPAREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = 0;
  // Unsigned, so the index -1 of an item being inserted is held as 0xFFFFFFFF. Compare with
  // static_cast<UINT>(-1), and take the values to be sorted from itemData1 and itemData2.
  UINT itemID1 = 0;
  DWORD_PTR itemData1 = 0;
  UINT itemID2 = 0;
  DWORD_PTR itemData2 = 0;
  DWORD dwLocaleId = 0;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

// WM_COMMAND's wParam: the control id in the low word, the notification code in the high word; lParam
// carries the control's handle.
constexpr WPARAM MakeCommandWparam(UINT id, UINT code) {
  // The masks keep each part in its own sixteen bits, so a large id cannot spill into the code. Id
  // 1001 (0x3E9) with CBN_SELCHANGE (1) gives 0x000103E9, and an id of -1 arrives as 0xFFFF.
  return MAKEWPARAM(static_cast<int>(id & 0xFFFF), static_cast<int>(code & 0xFFFF));
}

namespace gui {

// Registers the class procedures of "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "STATIC" and
// "ComboLBox" (the list a combo box drops down). Idempotent; every wrapper's Create and every dialog calls
// it, code that makes controls with gui::CreateWindowOfClass calls it first.
GUI_CONTROLS_API void RegisterStandardControls();

// The class name of the list window a drop-down combo box opens.
inline constexpr const char* kComboListClass = "ComboLBox";

}  // namespace gui
