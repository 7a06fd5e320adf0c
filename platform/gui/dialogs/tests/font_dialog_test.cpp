/*
 * Tests the font dialog with two kinds of sink. One that also implements FontDialogAnswers is
 * handed the request and may fill in a font; a plain one gives only a button, and OK then keeps
 * the font the dialog was opened with. Fonts are compared byte by byte, so the unused end of the
 * face name counts too.
 */
#include "gui_dialogs/font_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "win/interaction.h"

namespace {

LOGFONT Font(const char* face, LONG height, LONG weight) {
  LOGFONT font;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  font.lfHeight = height;
  font.lfWeight = weight;
  return font;
}

// Answers each font dialog with its font, recording what it was shown.
class FontAnswers : public win::RecordingSink, public gui::FontDialogAnswers {
 public:
  int FontDialog(const gui::FontDialogRequest& request, LOGFONT& font) override {
    // Noted before the answer is chosen, so cancelled dialogs leave a request too.
    requests.push_back(request);
    if (!answer) return IDCANCEL;
    font = *answer;
    return IDOK;
  }
  // Not owned; null means Cancel.
  const LOGFONT* answer = nullptr;
  std::vector<gui::FontDialogRequest> requests;
};

// A caller's dialog that sets its title when it opens.
class TitledFontDialog : public CFontDialog {
 public:
  using CFontDialog::CFontDialog;
  BOOL OnInitDialog() override {
    // Runs before the sink is asked, so the request already has this title; E4 is ä in
    // Windows-1252.
    SetWindowText("Schriftart ausw\xE4hlen");
    return TRUE;
  }
};

}  // namespace

TEST(FontDialog, AnAnswerReplacesTheCallersFontAndCancelLeavesIt) {
  const LOGFONT given = Font("Arial", -13, 400);
  const LOGFONT answer = Font("Times New Roman", -16, 700);
  struct Case {
    const LOGFONT* answer;
    int result;
    const LOGFONT& after;
  };
  const Case cases[] = {{&answer, IDOK, answer}, {nullptr, IDCANCEL, given}};
  for (const Case& c : cases) {
    FontAnswers sink;
    win::ScopedInteractionSink scope(sink);
    sink.answer = c.answer;
    LOGFONT font = given;
    TitledFontDialog dialog(&font, CF_EFFECTS | CF_SCREENFONTS);
    // On OK the answer lands in the caller's own variable, which this points to; on Cancel it
    // stays as given.
    dialog.m_cf.lpLogFont = &font;
    EXPECT_EQ(c.result, dialog.DoModal());
    EXPECT_EQ(0, std::memcmp(&c.after, &font, sizeof font));
    ASSERT_EQ(1u, sink.requests.size());
    EXPECT_EQ(CString("Schriftart ausw\xE4hlen"), sink.requests[0].title) << "the title set on opening";
    EXPECT_EQ(0, std::memcmp(&given, &sink.requests[0].font, sizeof given)) << "opened on the caller's font";
    EXPECT_TRUE(sink.requests[0].flags & CF_EFFECTS);
  }
}

TEST(FontDialog, AnyOtherSinkKeepsTheFontOnOk) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerDialog(kFontTemplate, IDOK);
  const LOGFONT given = Font("Arial", -12, 700);
  CFontDialog dialog(&given);
  ASSERT_EQ(IDOK, dialog.DoModal());
  LOGFONT chosen;
  dialog.GetCurrentFont(&chosen);
  EXPECT_EQ(0, std::memcmp(&given, &chosen, sizeof given));
  EXPECT_TRUE(dialog.IsBold());
  EXPECT_EQ(CString("Arial"), dialog.GetFaceName());
  // In tenths of a point: 12 pixels at 96 per inch are 12 * 72 / 96 = 9 points, so 90.
  EXPECT_EQ(90, dialog.GetSize());
  ASSERT_EQ(1u, sink.dialogs().size());
  EXPECT_EQ(CString("Schriftart"), sink.dialogs()[0].title);
}
