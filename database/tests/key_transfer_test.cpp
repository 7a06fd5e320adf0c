// A key handed to a window in four-character parts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/clients.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

struct Received {
  WPARAM code;
  std::string characters;  // the lParam's four bytes, NULs as '.'
};

// The receiver's window procedure and the tests share this one log for the whole process, so it
// has to be cleared before each transfer whose messages are compared.
std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// Reads the argument from its lowest byte upwards, the order in which the parts carry their
// characters: 0x43 gives "C...", a letter followed by three NULs.
std::string Characters(LPARAM argument) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((static_cast<std::uint32_t>(argument) >> (8 * i)) & 0xFF);
    text += c ? c : '.';
  }
  return text;
}

// Keeps WM_USER messages alone and answers every message with 0, so whatever else the window
// receives stays out of the compared text.
HWND Receiver() {
  return window::CreateWindowModel({"Plan", "Plan", 0, 0, 0, {}}, [](HWND, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_USER) Log().push_back({w, Characters(l)});
    return LRESULT{0};
  });
}

std::string Shown(const std::vector<Received>& log) {
  std::string text;
  for (const Received& r : log) text += std::to_string(r.code) + ":" + r.characters + " ";
  return text;
}

// The session, type and provider go first, then four characters of the ident, and the command's
// own message carries the rest. With 204 the ident "12345" splits into "1234" and "5..."; with 206
// "00000012" splits into "0000" and "0012". The B row expects NULs for its null session and for
// both ident parts.
TEST(KeyTransfer, TheKeyGoesInPartsAndTheCommandEndsIt) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    const char* session;
    LONG command;
    const char* expected;
  };
  const Case cases[] = {
      {'C', "01", "00000012", "0003", KMSG_TRANSFER_CFK_KEY_FUZZY, "2003:0003 2001:C... 2002:01.. 203:0000 206:0012 "},
      {'C', "A0", "12345", "0001", KMSG_TRANSFER_CFK_KEY_OPENP, "2003:0001 2001:C... 2002:A0.. 203:1234 204:5... "},
      {'B', "LS", "1234567", nullptr, KMSG_TRANSFER_CFK_KEY_OPENP, "2003:.... 2001:B... 2002:LS.. 203:.... 204:.... "},
  };
  const HWND window = Receiver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CFK key;
    key.SetParts(c.type, c.provider, c.ident, c.session);
    Log().clear();
    BrunokFFSendCFKAndCmd(window, c.command, &key);
    EXPECT_EQ(c.expected, Shown(Log()));
  }
  Log().clear();
  BrunokFFSendCFKAndCmd(0, KMSG_TRANSFER_CFK_KEY_OPENP, nullptr);
  EXPECT_TRUE(Log().empty());
  DestroyWindow(window);
}

// 205 is neither closing command, so the four leading parts arrive, no closing message follows,
// and one box names the accepted values.
TEST(KeyTransfer, AnotherCommandSendsThePartsAndSaysWhichCommandsAreValid) {
  win::RecordingSink sink;
  sink.AnswerBox("FFSendCFKAndCmd", IDOK);
  win::ScopedInteractionSink scope(sink);
  const HWND window = Receiver();
  CFK key;
  key.SetParts('C', "A0", "12345", "0001");
  Log().clear();
  BrunokFFSendCFKAndCmd(window, 205, &key);
  EXPECT_EQ("2003:0001 2001:C... 2002:A0.. 203:1234 ", Shown(Log()));
  ASSERT_EQ(1u, sink.boxes().size());
  // \xFC is a single byte; the escape ends there because the l after it is no hexadecimal digit.
  EXPECT_EQ(
      "FFSendCFKAndCmd kann nicht abgeschlossen werden, falsche Message: 205\n\nG\xFCltige Werte "
      "KMSG_TRANSFER_CFK_KEY_OPENP = 204 oder KMSG_TRANSFER_CFK_KEY_FUZZY = 206",
      sink.boxes()[0].text.str());
  DestroyWindow(window);
}

}  // namespace
