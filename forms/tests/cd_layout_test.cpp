// The client data form's layout over a plain window with the controls it moves: the columns for each
// width and the LP operator, the catering-group layout, the free texts' heights, the evaluation column
// anchored to the form's height, the measured-value lists, and the frames drawn on an offscreen bitmap.

#include "clients/cd_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "controls/data_form_dlg.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/wnd.h"
#include "gui_display/application.h"
#include "test_paths.h"

// Readable failures: the rectangles as left, top, right, bottom.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// gtest finds PrintTo by the namespace of the argument, so these overloads stand outside the
// unnamed namespace below. Moved into it, they would no longer be found for types declared
// elsewhere, and failures would show raw bytes instead of coordinates.
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

// Each of the four colours has equal red, green and blue, so the blue-green-red byte order of
// COLORREF plays no part when pixels are compared.
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kLight = 0xFFFFFF;
constexpr COLORREF kShadow = 0x808080;
constexpr COLORREF kBlack = 0x000000;

// Every control the layout places, with the size it has in the template or after its bitmap was loaded.
struct Control {
  int id;
  int width;
  int height;
};

// The ids are gathered in a set, so one that is named twice, like 1092, which is listed and also
// lies between 1079 and 1094, still yields a single child window. An entry in sizes creates
// nothing by itself; its id has to be in the set as well.
std::vector<Control> FormControls() {
  std::vector<Control> controls;
  const std::map<int, CSize> sizes = {
      {1097, {80, 50}},   {1100, {80, 54}},   {1383, {90, 40}},   {1381, {45, 42}},  {1382, {45, 42}},
      {1384, {90, 30}},   {1300, {110, 24}},  {1406, {120, 24}},  {1407, {150, 24}}, {1385, {100, 24}},
      {1386, {100, 24}},  {1397, {250, 150}}, {1398, {250, 260}}, {1375, {110, 16}}, {1376, {110, 16}},
      {1379, {12, 16}},   {1380, {12, 16}},   {1387, {110, 16}},  {1391, {110, 16}}, {6001, {200, 100}},
      {6002, {200, 100}}, {1269, {20, 20}},   {1270, {22, 20}},   {1271, {22, 20}},  {1272, {20, 20}},
  };
  std::set<int> ids = {1040, 1092, 1095, 1096, 1097, 1098, 1146, 1147, 1148, 1099, 1142, 1143, 1145, 1149, 1150, 1155};
  for (int id = 1079; id <= 1094; ++id) ids.insert(id);
  for (int id = 1100; id <= 1140; ++id) ids.insert(id);
  for (int id : {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307}) ids.insert(id);
  for (int id = 1308; id <= 1316; ++id) ids.insert(id);
  for (int id = 1151; id <= 1154; ++id) ids.insert(id);
  for (int id = 1375; id <= 1394; ++id) ids.insert(id);
  for (int id : {1397, 1398, 1406, 1407, 6001, 6002}) ids.insert(id);
  for (int id = 1269; id <= 1272; ++id) ids.insert(id);
  for (int id = 4219; id <= 4232; ++id) ids.insert(id);
  for (int id : ids) {
    const auto size = sizes.find(id);
    const bool radio = id >= 4219 && id <= 4232;
    // An explicit size wins, then the range decides: 1383 becomes 90 x 40, 4227 becomes 150 x 18
    // and 1081 becomes 50 x 18. The expected widths and heights in the tests build on these
    // numbers.
    CSize extent = size != sizes.end() ? size->second : CSize(radio ? 150 : 50, 18);
    controls.push_back({id, static_cast<int>(extent.cx), static_cast<int>(extent.cy)});
  }
  return controls;
}

// A plain window standing in for the form: it hands the layout its state and its child controls, paints
// the frames on WM_PAINT and records what the layout asked of it.
class LayoutHost : public CWnd, public ClientDataLayoutHost {
 public:
  // Tests that check visibility pass false, so a visible control must have been shown by the
  // layout. With true the controls start out visible and the layout has to hide what does not
  // belong.
  explicit LayoutHost(bool controls_visible) {
    // The parent has to be visible itself, because IsWindowVisible reports a child as hidden while
    // its parent is. A popup without caption or border also has a client area as large as the
    // window, so the size given to LayoutForm is the size ClientSize returns. EXPECT is used
    // because gtest's ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(CreateEx(0, "", "Klientendaten", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1018, 600}, nullptr, 0));
    for (const Control& c : FormControls()) {
      const DWORD style = WS_CHILD | WS_BORDER | (controls_visible ? WS_VISIBLE : 0);
      // The id as the control's text makes each control identifiable in the saved images.
      const std::string text = std::to_string(c.id);
      const HWND child = gui::CreateWindowOfClass(
          {"STATIC", text, m_hWnd, 0, style, RECT{0, 0, c.width, c.height}, static_cast<UINT>(c.id)});
      EXPECT_NE(child, HWND(0)) << c.id;
      children_[c.id] = child;
      // Kept apart from the window, whose size the layout changes, so TemplateSize gives the same
      // answer however often the form is laid out.
      template_sizes_[c.id] = CSize(c.width, c.height);
    }
    // These widths feed the expected list sizes: the third column of 6001 is to grow from 40 to
    // 55, which takes the sum from 280 to 295, while 6002 stays at 150.
    column_widths_[6001] = {0, 120, 40, 60, 60};
    column_widths_[6002] = {100, 50};
    needed_heights_[6001] = 120;
    needed_heights_[6002] = 80;
  }
  // Destroying the parent destroys its child windows with it, so the handles in children_ need no
  // clean-up of their own.
  ~LayoutHost() override { DestroyWindow(); }

  // Gives the control's place in client coordinates, whatever the form's position on the screen.
  // Only the top left corner is converted and the size is added again: with the form at 10, 20, a
  // control at 56, 72 on the screen is at 46, 52 here. An id without a child window makes at()
  // throw.
  CRect Rect(int id) const {
    CRect rect;
    ::GetWindowRect(children_.at(id), &rect);
    CPoint origin(rect.left, rect.top);
    ::ScreenToClient(m_hWnd, &origin);
    return CRect(origin.x, origin.y, origin.x + rect.Width(), origin.y + rect.Height());
  }
  bool Visible(int id) const { return ::IsWindowVisible(children_.at(id)); }
  HWND Child(int id) const { return children_.at(id); }

  // Moves the real window as well as recording the call, since ClientSize and WindowHeight read
  // the size back from it. The record holds edges, not extents: 10, 20, 900, 640 is kept as 10,
  // 20, 910, 660.
  void PlaceFormWindow(LONG left, LONG top, LONG width, LONG height) override {
    placed_ = CRect(left, top, left + width, top + height);
    MoveWindow(left, top, width, height);
  }
  CSize ClientSize() override {
    CRect client;
    GetClientRect(&client);
    return client.Size();
  }
  int WindowHeight() override {
    CRect rect;
    GetWindowRect(&rect);
    return rect.Height();
  }
  int IsCateringLayout() override { return catering_; }
  int IsMeasuredValueMode() override { return measured_; }
  int IsSelectionListShown() override { return selection_shown_; }
  int IsWeekRange() override { return week_range_; }
  int IsInitialising() override { return initialising_; }
  int IsLPOperatorAllowed() override { return lp_operator_; }
  // The same 106 that kClientPlacements expects as the width of 1092.
  int BmiWidth() override { return 106; }
  gui::ControlLayer& Controls() const override { return controls_; }
  CSize TemplateSize(int id) override { return template_sizes_.at(id); }
  // Keeps the last erase flag for each control, 0 for a drawn frame and 1 for an erased one, and
  // really draws, so pixels can be checked too. The frame lies outside the control: 1079 at 206,
  // 52, 446, 70 is framed with 203, 49, 448, 72.
  void DrawControlFrame(CDC* dc, int id, int erase) override {
    control_frames_[id] = erase;
    const CRect rect = Rect(id);
    DrawFrame3D(dc, rect.left - 3, rect.top - 3, rect.right + 2, rect.bottom + 2, erase);
  }
  // Records the request without invalidating anything. A null area is stored as the empty
  // rectangle 0, 0, 0, 0, which the tests read as a call without an area.
  void Repaint(const CRect* area) override { repaints_.push_back(area ? *area : CRect(0, 0, 0, 0)); }
  int ListColumnCount(int list_id) override { return static_cast<int>(column_widths_.at(list_id).size()); }
  int ListColumnWidth(int list_id, int column) override { return column_widths_.at(list_id).at(column); }
  // at() throws on a list or column that the constructor did not set up, so a wrong index ends the
  // test instead of silently adding a column.
  void SetListColumnWidth(int list_id, int column, int width) override {
    column_widths_.at(list_id).at(column) = width;
  }
  int ListNeededHeight(int list_id) override { return needed_heights_.at(list_id); }
  void SetListNeededHeight(int list_id, int height) override { needed_heights_[list_id] = height; }

  void OnPaint() override {
    // The paint DC is created even when there is no layout yet: a WM_PAINT answered without
    // BeginPaint leaves the region invalid, and the message would keep coming back.
    CPaintDC dc(this);
    if (layout_) layout_->PaintForm(&dc);
  }
  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect client;
    GetClientRect(&client);
    // The same grey that Canvas is filled with. Returning TRUE tells Windows that the background
    // is done, so the class brush is not painted.
    dc->FillSolidRect(&client, kGrey);
    return TRUE;
  }

  // Answers to the layout's questions about the form. A test sets them before Lay, or changes them
  // afterwards and calls a single layout method to see a switch. The defaults describe a client
  // over a range of weeks, without measured values and without the LP operator.
  int catering_ = 0;
  int measured_ = 0;
  int selection_shown_ = 0;
  int week_range_ = 1;
  int initialising_ = 0;
  int lp_operator_ = 0;
  CRect placed_;
  std::vector<CRect> repaints_;
  std::map<int, int> control_frames_;
  std::map<int, std::vector<int>> column_widths_;
  std::map<int, int> needed_heights_;
  // Not owned. It stays null until Lay has finished LayoutForm, and until then OnPaint draws no
  // frames.
  ClientDataLayout* layout_ = nullptr;

 private:
  // Mutable because Controls() is const and still hands out a non-const reference. It is bound to
  // this object before the constructor's body has created the window.
  mutable gui::WindowControls controls_{*this};
  std::map<int, HWND> children_;
  std::map<int, CSize> template_sizes_;
};

// An offscreen bitmap in the form's grey to paint the frames on.
class Canvas {
 public:
  Canvas(int width, int height) {
    screen_.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Made compatible with the screen and not with the memory DC: a new memory DC holds a
    // monochrome bitmap of one pixel, and a bitmap compatible with it would have no colours to
    // compare.
    bitmap_.CreateCompatibleBitmap(&screen_, width, height);
    dc.CreateCompatibleDC(&screen_);
    dc.SelectObject(&bitmap_);
    dc.FillSolidRect(0, 0, width, height, kGrey);
  }
  // A point outside the bitmap gives CLR_INVALID, which equals none of the four colours, so a
  // probe that misses the canvas fails its comparison.
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

  CDC dc;

 private:
  CDC screen_;
  CBitmap bitmap_;
};

class ClientDataLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  // Lays the form out at the origin and then hands the layout to the host. Code that wants the
  // window to paint its frames has to call this before it invalidates the window.
  void Lay(LayoutHost& host, ClientDataLayout& layout, int width, int height) {
    layout.LayoutForm(0, 0, width, height);
    host.layout_ = &layout;
  }
};

// Where a control goes, relative to the left (0) or right (1) column.
struct Placement {
  int id;
  int column;
  int dx;
  // Measured from the top of the client area, unlike dx, which is added to the column's x. In a
  // form 1018 wide the left column is at 46, so 1079 with dx 160 and y 52 is expected at 206, 52.
  int y;
  int width;
  int height;
};

// With 1097 80 × 50 and 1100 80 × 54 the standard protocol group starts at P 244, the period group at Z 300,
// the optimisation group at O 369 and the session text group at F 415.
const Placement kClientPlacements[] = {
    {1134, 0, 6, 62, 32, 32},     {1105, 0, 50, 30, 90, 18},   {1106, 0, 50, 52, 90, 18},
    {1079, 0, 160, 52, 240, 18},  {1081, 0, 160, 96, 240, 18}, {1135, 0, 8, 172, 32, 32},
    {1082, 0, 160, 156, 240, 18}, {1083, 0, 160, 178, 48, 18}, {1084, 0, 212, 178, 188, 18},
    {1131, 0, 160, 266, 240, 18}, {1304, 0, 160, 156, 45, 18}, {1306, 0, 262, 156, 45, 18},
    {1312, 0, 50, 314, 76, 18},   {1154, 0, 328, 312, 76, 22}, {1149, 0, 8, 336, 50, 18},
    {1088, 0, 160, 372, 240, 18}, {1093, 0, 160, 428, 90, 20}, {1095, 0, 340, 428, 50, 20},
    {1385, 0, 158, 452, 100, 24}, {1150, 0, 8, 486, 396, 82},  {1386, 1, 102, 24, 100, 24},
    {1269, 1, 307, 30, 20, 20},   {1270, 1, 327, 30, 22, 20},  {1271, 1, 349, 30, 22, 20},
    {1272, 1, 371, 30, 20, 20},   {1089, 1, 160, 86, 55, 18},  {1301, 1, 158, 82, 120, 10},
    {1092, 1, 280, 108, 106, 40}, {1148, 1, 221, 152, 17, 18}, {1300, 1, 278, 154, 110, 24},
    {1096, 1, 8, 194, 292, 34},   {1097, 1, 308, 186, 80, 50}, {1100, 1, 309, 243, 80, 54},
    {1099, 1, 75, 271, 178, 18},  {1104, 1, 75, 330, 55, 18},  {1040, 1, 264, 330, 110, 18},
    {1128, 1, 71, 369, 110, 18},  {1103, 1, 267, 387, 80, 20}, {1098, 1, 8, 423, 372, 145},
};

// The centring offset is half of what the width exceeds 818 by, with an odd pixel dropped: 1018
// and 1019 both give 100. The left column is that offset less 54, so 46, or -17 once the LP
// operator takes its 63, and the right column follows 422 further on, at 468 or 405.
TEST_F(ClientDataLayoutTest, ColumnsFollowTheWidthAndTheLPOperatorAndControlsKeepTheirPlacesInThem) {
  struct Case {
    int width;
    int lp_operator;
    int centring;
    int x0;
    int x1;
  };
  // 818 pixels or less centre nothing; the LP operator moves both columns 63 pixels to the left.
  const Case cases[] = {
      {818, 0, 0, -54, 368},  {700, 0, 0, -54, 368},    {1018, 0, 100, 46, 468},
      {818, 1, 0, -117, 305}, {1018, 1, 100, -17, 405}, {1019, 1, 100, -17, 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", LP operator " << c.lp_operator);
    // A new host for each case puts the controls back at the origin in their template sizes, so no
    // place can be left over from the case before.
    LayoutHost host(false);
    host.lp_operator_ = c.lp_operator;
    ClientDataLayout layout(host);
    Lay(host, layout, c.width, 600);
    EXPECT_EQ(host.ClientSize(), CSize(c.width, 600));
    EXPECT_EQ(layout.CentringOffset(), c.centring);
    EXPECT_EQ(layout.LeftColumn(), c.x0);
    EXPECT_EQ(layout.RightColumn(), c.x1);
    EXPECT_EQ(layout.right_edit_column_, c.x1 + 160);
    for (const Placement& p : kClientPlacements) {
      const int x = (p.column == 0 ? c.x0 : c.x1) + p.dx;
      EXPECT_EQ(host.Rect(p.id), CRect(x, p.y, x + p.width, p.y + p.height)) << p.id;
    }
  }
}

// The name edits keep their right edge, since 128 + 272 and 160 + 240 both end at 400 from the
// column. The labels must shrink with them: a label of 90 from 50 would reach 140 and cover the
// start of an edit at 128, while 62 ends at 112.
TEST_F(ClientDataLayoutTest, APlanMovesItsNameEditsLeftAndWidensThem) {
  LayoutHost host(false);
  host.catering_ = 1;
  ClientDataLayout layout(host);
  Lay(host, layout, 1018, 600);
  const int x0 = 46;
  // Edits 32 pixels further left and 32 wider, labels 28 narrower.
  EXPECT_EQ(host.Rect(1079), CRect(x0 + 128, 52, x0 + 128 + 272, 70));
  EXPECT_EQ(host.Rect(1080), CRect(x0 + 128, 74, x0 + 128 + 272, 92));
  EXPECT_EQ(host.Rect(1107), CRect(x0 + 50, 74, x0 + 50 + 62, 92));
  EXPECT_EQ(host.Rect(1302), CRect(x0 + 50, 134, x0 + 160, 152));
  EXPECT_EQ(host.Rect(1307), CRect(x0 + 50, 154, x0 + 140, 172));
  // The plan's free text is 7 rows high and starts higher.
  EXPECT_EQ(host.Rect(1150), CRect(x0 + 8, 414, x0 + 8 + 396, 414 + 154));

  // Switching back relays the name block alone.
  host.catering_ = 0;
  layout.LayoutNameBlock();
  EXPECT_EQ(host.Rect(1079), CRect(x0 + 160, 52, x0 + 400, 70));
  EXPECT_EQ(host.Rect(1107), CRect(x0 + 50, 74, x0 + 140, 92));
}

// The children start hidden, so the test sees what the layout shows. Several ids in never, such as
// 1134, 1092 and 1300, also stand in kClientPlacements: the layout gives them a place without
// showing them, so being placed says nothing about being visible.
TEST_F(ClientDataLayoutTest, TheLayoutShowsOnlyWhatTheLayoutAndModeHold) {
  struct Case {
    const char* name;
    int catering;
    int measured;
    // Matters for a plan: with 0 it still shows 1304, but 1305 and 1306 stay hidden.
    int week_range;
    std::vector<int> shown;
    std::vector<int> left_hidden;
  };
  const std::vector<int> always = {1080, 1107, 1386, 1269, 1272, 1090, 1091, 1122, 1126};
  const std::vector<int> never = {1095, 1134, 1105, 1303, 1308, 1309, 1313, 1151, 1092, 1300, 1097, 1096, 1101};
  const Case cases[] = {
      {"client",
       0,
       0,
       1,
       {1079, 1106, 1135, 1082, 1131, 1149, 1093, 1094, 1385, 1150, 1089, 1147, 1100, 1099, 1104, 1098},
       {1302, 1307, 1304, 1305, 1301, 1133, 1121, 1040}},
      {"client measuring",
       0,
       1,
       1,
       {1079, 1089, 1147, 1146},
       {1135, 1082, 1093, 1385, 1150, 1100, 1099, 1104, 1098, 1302, 1121}},
      {"plan",
       1,
       0,
       1,
       {1302, 1307, 1304, 1305, 1306, 1301, 1133, 1121, 1040, 1150, 1098},
       {1079, 1106, 1135, 1082, 1093, 1385, 1089, 1147, 1100, 1099}},
      {"plan of one week", 1, 0, 0, {1304, 1302}, {1305, 1306}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutHost host(false);
    host.catering_ = c.catering;
    host.measured_ = c.measured;
    host.week_range_ = c.week_range;
    ClientDataLayout layout(host);
    Lay(host, layout, 1018, 600);
    for (int id : always) EXPECT_TRUE(host.Visible(id)) << id;
    for (int id : c.shown) EXPECT_TRUE(host.Visible(id)) << id;
    for (int id : never) EXPECT_FALSE(host.Visible(id)) << id;
    for (int id : c.left_hidden) EXPECT_FALSE(host.Visible(id)) << id;
  }
}

// Both texts end 32 pixels above the form's bottom unless that makes them too low. At 700 they end
// at 668, so a client's text from 486 is 182 high and the session text from 423 is 245. At 480 the
// end would be 448, and the least heights apply: 54 for a client, 126 for a plan and 36 for the
// session text.
TEST_F(ClientDataLayoutTest, FreeTextsKeepTheirLeastHeightAndGrowWithTheForm) {
  struct Case {
    const char* name;
    int catering;
    int form_height;
    bool default_position;
    CRect text;  // left, top, width, height of 1150
    int session_text_height;
  };
  const int x0 = 46;
  const Case cases[] = {
      {"client, short form", 0, 480, false, {x0 + 8, 486, 396, 54}, 36},
      {"client, tall form", 0, 700, false, {x0 + 8, 486, 396, 182}, 245},
      {"plan, short form", 1, 480, false, {x0 + 8, 414, 396, 126}, 36},
      {"plan, tall form", 1, 700, false, {x0 + 8, 414, 396, 254}, 245},
      // A switch of the layout puts the text where the layout does, below the birthday of a client.
      {"client after a switch", 0, 480, true, {x0 + 8, 486, 396, 54}, 36},
      {"plan after a switch", 1, 480, true, {x0 + 8, 414, 396, 126}, 36},
      {"plan after a switch, tall form", 1, 700, true, {x0 + 8, 414, 396, 254}, 245},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutHost host(false);
    host.catering_ = c.catering;
    ClientDataLayout layout(host);
    Lay(host, layout, 1018, c.form_height);
    // Drops the repaint that LayoutForm asked for, so that the comparison below sees just the one
    // from PlaceFreeText.
    host.repaints_.clear();
    if (c.default_position) layout.PlaceFreeText();
    // Turns the width and height held in right and bottom into edges: 54, 486, 396, 54 becomes 54,
    // 486, 450, 540.
    const CRect expected(c.text.left, c.text.top, c.text.left + c.text.right, c.text.top + c.text.bottom);
    EXPECT_EQ(host.Rect(1150), expected);
    EXPECT_EQ(host.Rect(1098).Height(), c.session_text_height);
    // The default place repaints the text with 16 pixels around it.
    if (c.default_position) {
      CRect around = expected;
      // The short client text at 54, 486, 450, 540 asks for 38, 470, 466, 556.
      around.InflateRect(16, 16);
      EXPECT_EQ(host.repaints_, std::vector<CRect>{around});
    }
  }
}

TEST_F(ClientDataLayoutTest, TheFormRepaintsAfterTheLayoutUnlessItInitialises) {
  for (int initialising : {1, 0}) {
    LayoutHost host(false);
    host.initialising_ = initialising;
    ClientDataLayout layout(host);
    layout.LayoutForm(10, 20, 900, 640);
    EXPECT_EQ(host.placed_, CRect(10, 20, 910, 660));
    EXPECT_EQ(host.repaints_.size(), initialising ? 0u : 1u);
    if (!initialising) {
      EXPECT_EQ(host.repaints_.front(), CRect(0, 0, 0, 0));
    }
  }
}

TEST_F(ClientDataLayoutTest, TheOperatorGroupHangsFromTheBottomWhileButtonsAndCurvesStay) {
  const std::vector<int> staying = {1381, 1382, 1383, 1384, 1397, 4227, 4231, 1387, 1391, 1388, 1394, 4232};
  const std::vector<int> hanging = {1398, 4223, 4221, 1375, 1379, 1377, 4225, 1376, 1380, 1378, 4226};
  std::map<int, CRect> at_600;
  // 600 has to come first, because its pass fills at_600. In the other order the lookups would
  // insert empty rectangles and compare against those.
  for (int height : {600, 700}) {
    LayoutHost host(true);
    host.lp_operator_ = 1;
    ClientDataLayout layout(host);
    Lay(host, layout, 1280, height);
    Canvas canvas(1280, height);
    layout.PaintForm(&canvas.dc);
    // With 1280 pixels and the LP operator the right column is at 536, so this is 956, the x from
    // which the evaluation column's places are given.
    const int e = layout.RightColumn() + 420;
    if (height == 600) {
      // Sizes: 1383 90 × 40, 1384 30 high, radios 18 high, the labels 16 and the "-x" labels 12 wide.
      const std::map<int, CPoint> expected = {
          {1381, {e, 28}},        {1382, {e + 45, 28}},   {1383, {e, 76}},        {1384, {e, 124}},
          {1397, {e - 2, 142}},   {4227, {e, 162}},       {4231, {e, 250}},       {1387, {e + 20, 272}},
          {1391, {e + 20, 290}},  {1388, {e + 138, 268}}, {1394, {e + 138, 286}}, {4232, {e, 312}},
          {1398, {e - 4, 320}},   {4223, {e, 342}},       {4221, {e, 452}},       {1375, {e + 20, 474}},
          {1379, {e + 126, 469}}, {1377, {e + 138, 470}}, {4225, {e, 500}},       {1376, {e + 20, 524}},
          {1380, {e + 126, 519}}, {1378, {e + 138, 520}}, {4226, {e, 546}},
      };
      for (const auto& [id, point] : expected) EXPECT_EQ(host.Rect(id).TopLeft(), point) << id;
      // Both group boxes get their size from the layout: the template has them at 250 x 150 and
      // 250 x 260. From 142 the curve group ends at 267, clear of the operator group that starts
      // at 320.
      EXPECT_EQ(host.Rect(1397).Size(), CSize(248, 125));
      EXPECT_EQ(host.Rect(1398).Size(), CSize(248, 188));
      for (int id : staying) at_600[id] = host.Rect(id);
      for (int id : hanging) at_600[id] = host.Rect(id);
      continue;
    }
    for (int id : staying) EXPECT_EQ(host.Rect(id), at_600[id]) << id;
    for (int id : hanging) {
      CRect moved = at_600[id];
      // The whole difference between the two heights goes into the position: 1398 moves from 320
      // to 420, while 1397 among the staying controls remains at 142.
      moved.OffsetRect(0, 100);
      EXPECT_EQ(host.Rect(id), moved) << id;
    }
  }
}

TEST_F(ClientDataLayoutTest, WithoutTheLPOperatorOnlyTheGroupBoxesAreShownInTheirColumnPlaces) {
  // The group boxes sit where they sit with the LP operator, relative to the column; the curve group once
  // kept its template place over the free text.
  std::map<int, std::map<int, CRect>> boxes;
  for (int lp_operator : {1, 0}) {
    LayoutHost host(false);
    host.lp_operator_ = lp_operator;
    ClientDataLayout layout(host);
    Lay(host, layout, 1280, 600);
    Canvas canvas(1280, 600);
    layout.PaintForm(&canvas.dc);
    const int e = layout.RightColumn() + 420;
    for (int id : {1397, 1398}) {
      CRect box = host.Rect(id);
      // Taken relative to the column, because the column itself moves: e is 956 with the LP
      // operator and 1019 without it, and absolute places would differ by those 63 pixels.
      box.OffsetRect(-e, 0);
      boxes[lp_operator][id] = box;
    }
    // The visibility checks below apply to the pass without the LP operator; the other pass just
    // supplies the places to compare with.
    if (lp_operator) continue;
    for (int id : {1397, 1398}) EXPECT_TRUE(host.Visible(id)) << id;
    for (int id : {4219, 4223, 4225, 4226, 4227, 4232, 1375, 1376, 1377, 1388}) EXPECT_FALSE(host.Visible(id)) << id;
    for (int id : {1381, 1382, 1383}) EXPECT_TRUE(host.Visible(id)) << id;
    // The curve group ends above the operator group.
    EXPECT_LT(host.Rect(1397).bottom, host.Rect(1398).top);
  }
  for (int id : {1397, 1398}) EXPECT_EQ(boxes[1][id], boxes[0][id]) << id;
}

TEST_F(ClientDataLayoutTest, MeasuredValueListsLineUpTheirValueColumnAndFitTheArea) {
  struct Case {
    const char* name;
    int assigned_needed;
    int unassigned_needed;
    int form_height;
    int assigned_height;  // placed and stored
    int unassigned_height;
  };
  // The area runs from 186 to the window's height minus 80; a list may take it less 56.
  const Case cases[] = {
      {"lists fit", 120, 80, 600, 120, 80},
      {"lists capped", 1000, 900, 600, 278, 278},
      {"form too short for any row", 50, 50, 300, 0, 0},
  };
  // Asked from the system because the scroll bar's width depends on the user's settings; a fixed
  // number would hold on some machines only.
  const int scroll_bars = 2 * GetSystemMetrics(SM_CXVSCROLL);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutHost host(false);
    host.measured_ = 1;
    host.needed_heights_[6001] = c.assigned_needed;
    host.needed_heights_[6002] = c.unassigned_needed;
    ClientDataLayout layout(host);
    // A form of 600 leaves 600 - 80 - 186 - 56 = 278 pixels for a list. At 300 the same sum is
    // -22, and the expected height is 0, not a negative one.
    Lay(host, layout, 1018, c.form_height);
    Canvas canvas(1018, 600);
    layout.PlaceMeasuredValueArea(&canvas.dc);
    const int x0 = 46;
    const int x1 = 468;
    EXPECT_EQ(host.column_widths_[6001], (std::vector<int>{0, 120, 55, 60, 60}));
    // The value column starts at the right column's edit column: x1 + 160 - 120 - 32.
    const CRect assigned(x1 + 8, 194, x1 + 8 + 295 + scroll_bars + 16, 194 + c.assigned_height);
    EXPECT_EQ(host.Rect(6001), assigned);
    EXPECT_EQ(layout.assigned_list_place_, assigned);
    // The assigned list's needed height is overwritten with the height it was given, so 1000
    // becomes 278.
    EXPECT_EQ(host.needed_heights_[6001], c.assigned_height);
    const CRect unassigned(x0 + 8, 194, x0 + 8 + 150 + scroll_bars + 16, 194 + c.unassigned_height);
    EXPECT_EQ(host.Rect(6002), unassigned);
    // Unlike the assigned list, this one keeps its needed height: it is placed 278 high while the
    // stored value stays 900.
    EXPECT_EQ(host.needed_heights_[6002], c.unassigned_needed);
    EXPECT_EQ(host.Rect(1406).TopLeft(), CPoint(x0 + 8, 154));
    // 1406 is 120 wide and starts at 8, so 1407 at 136 leaves a gap of 8 pixels.
    EXPECT_EQ(host.Rect(1407).TopLeft(), CPoint(x0 + 136, 154));
  }
}

TEST_F(ClientDataLayoutTest, TheSelectionListIsFramedOnlyWhileItIsShown) {
  struct Case {
    int measured;
    int selection_shown;
    std::map<int, int> frames;  // id and erase
  };
  const Case cases[] = {
      {1, 1, {{6001, 0}, {6002, 0}}},
      {1, 0, {{6001, 0}, {6002, 1}}},
      {0, 1, {{6002, 1}}},
  };
  for (const Case& c : cases) {
    LayoutHost host(false);
    host.measured_ = c.measured;
    host.selection_shown_ = c.selection_shown;
    ClientDataLayout layout(host);
    Lay(host, layout, 1018, 600);
    Canvas canvas(1018, 600);
    layout.PlaceMeasuredValueArea(&canvas.dc);
    // The maps are compared whole, so a frame call for some other control fails as well. Outside
    // the measured-value mode 6001 must be missing altogether, while 6002 must be there with its
    // frame erased.
    EXPECT_EQ(host.control_frames_, c.frames);
    // The area's frame shows only in the measured-value mode.
    EXPECT_EQ(canvas.At(46, 300), c.measured ? kLight : kGrey);
    EXPECT_EQ(canvas.At(468 + 388, 300), c.measured ? kShadow : kGrey);
  }
}

// The frames are light above and left, dark below and right, and erased in the form's grey.
TEST_F(ClientDataLayoutTest, PaintingDrawsTheGroupFramesOfEachLayoutAndErasesTheOthers) {
  LayoutHost host(false);
  host.lp_operator_ = 1;
  ClientDataLayout layout(host);
  Lay(host, layout, 1280, 600);
  const int x0 = layout.LeftColumn();
  const int x1 = layout.RightColumn();
  // Half of 1280 - 818 is 231, less 54 and 63 gives 114, and 422 more is 536. The probes below are
  // single pixels on thin lines, so the test stops here if the columns are wrong.
  ASSERT_EQ(x0, 114);
  ASSERT_EQ(x1, 536);
  Canvas canvas(1280, 600);
  layout.PaintForm(&canvas.dc);
  struct Pixel {
    const char* frame;
    int x;
    int y;
    COLORREF colour;
  };
  // Top of the session text group. Adding 161 gives 576, where the lower group frames end, and 8
  // more gives 584, the bottom of the outline and of the evaluation box.
  const int f = 415;
  const Pixel client[] = {
      {"name, left", x0, 60, kLight},
      {"name, right", x0 + 408, 60, kShadow},
      {"name, bottom", x0 + 200, 122, kShadow},
      {"date, top", x1 + 200, 20, kLight},
      {"measured, bottom", x1 + 200, 178, kShadow},
      {"address, bottom", x0 + 200, 292, kShadow},
      {"insurance, top", x0 + 200, 300, kLight},
      {"other information, bottom", x0 + 200, 576, kShadow},
      {"session text, right", x1 + 388, f + 50, kShadow},
      {"diet, right", x1 + 388 - 81, 200, kShadow},
      {"standard protocol, top", x1 + 100, 193 + 50, kLight},
      {"period, bottom", x1 + 100, 200 + 104 + 52, kShadow},
      {"optimisation, top", x1 + 100, 258 + 104, kLight},
      {"outline of both columns", x0 - 8, 300, kBlack},
      {"outline's bottom", x1 + 100, 584, kBlack},
      {"evaluation box, right", x1 + 674, 300, kBlack},
      {"evaluation box, bottom", x1 + 500, f + 161 + 8, kBlack},
      {"inside a group", x0 + 200, 60, kGrey},
  };
  for (const Pixel& p : client) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.frame;
  EXPECT_EQ(layout.evaluation_box_, CRect(x1 + 412, 12, x1 + 674, f + 161 + 8));
  for (int id : {1079, 1081, 1080, 1090, 1091, 1092, 1098, 1150, 1082, 1087, 1089, 1147, 1096, 1099, 1104})
    EXPECT_EQ(host.control_frames_[id], 0) << id;
  for (int id : {1121, 1304, 1306}) EXPECT_EQ(host.control_frames_[id], 1) << id;

  // The same canvas painted as a plan: the address and insurance frames give way to the catering frame.
  host.catering_ = 1;
  // The map would otherwise still hold the flags of the client's painting, and a control that is
  // not framed again would be judged by them.
  host.control_frames_.clear();
  layout.PaintForm(&canvas.dc);
  const Pixel plan[] = {
      {"address bottom, erased", x0 + 200, 292, kGrey},
      {"insurance top, erased", x0 + 200, 300, kGrey},
      {"catering, left", x0, 300, kLight},
      {"catering, bottom", x0 + 200, 354, kShadow},
  };
  for (const Pixel& p : plan) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.frame;
  for (int id : {1121, 1304, 1306}) EXPECT_EQ(host.control_frames_[id], 0) << id;
  for (int id : {1082, 1087, 1147}) EXPECT_EQ(host.control_frames_[id], 1) << id;

  // In the measured-value mode the detail frames are erased.
  host.catering_ = 0;
  host.measured_ = 1;
  layout.DrawDetailFrames(&canvas.dc);
  // These two points, at 362 and 243, are the tops of the optimisation and standard protocol
  // groups, which were light in the client's painting.
  EXPECT_EQ(canvas.At(x1 + 100, 258 + 104), kGrey);
  EXPECT_EQ(canvas.At(x1 + 100, 193 + 50), kGrey);
}

// Compares no pixels: it checks that each window image could be saved, and leaves the pictures to
// be looked at.
TEST_F(ClientDataLayoutTest, BothLayoutsPaintWithAndWithoutTheLPOperator) {
  struct Case {
    const char* file;
    int catering;
    int lp_operator;
  };
  const Case cases[] = {
      {"cd_layout_client.png", 0, 0},
      {"cd_layout_client_lp.png", 0, 1},
      {"cd_layout_plan.png", 1, 0},
  };
  // The form hides the other layout's controls before it lays itself out.
  const std::vector<int> client_only = {1142, 1118, 1136, 1119, 1093, 1094, 1135, 1109, 1110, 1082, 1111, 1083,
                                        1084, 1113, 1085, 1392, 1393, 1390, 1389, 1132, 1131, 1149, 1114, 1115,
                                        1086, 1116, 1087, 1117, 1088, 1300, 1385, 1148, 1146, 1147, 1089, 1124};
  std::vector<int> catering_only = {1301, 1040, 1133, 1121, 1302, 1307, 1304, 1305, 1306, 1151, 1152, 1153, 1154};
  for (int id = 1308; id <= 1316; ++id) catering_only.push_back(id);
  std::filesystem::create_directories(quillar_test::kArtifacts);
  for (const Case& c : cases) {
    // The controls start visible here, so those of the other layout have to be hidden first, or
    // they would appear in the picture on top of the ones that belong.
    LayoutHost host(true);
    for (int id : c.catering ? client_only : catering_only) ::ShowWindow(host.Child(id), SW_HIDE);
    // The measured-value lists and their buttons, along with 1095, have no place in these
    // pictures, since none of the cases turns the measured-value mode on.
    for (int id : {1095, 1406, 1407, 6001, 6002}) ::ShowWindow(host.Child(id), SW_HIDE);
    host.catering_ = c.catering;
    host.lp_operator_ = c.lp_operator;
    ClientDataLayout layout(host);
    // Has to come before the invalidation, because it sets the pointer OnPaint draws through.
    // UpdateWindow then sends WM_PAINT at once, so the frames are there for the image without a
    // message loop.
    Lay(host, layout, 1280, 680);
    ::InvalidateRect(host.m_hWnd, nullptr, TRUE);
    ::UpdateWindow(host.m_hWnd);
    EXPECT_TRUE(gui::SaveWindowImage(host.m_hWnd, (std::string(quillar_test::kArtifacts) + "/" + c.file).c_str()));
  }
}

}  // namespace
