// Handing a document to the office program. The program (the desktop's opener, say) may run as long as
// the document is open, so it is not waited for: its end is watched from the message loop, and only an
// end with a failure (no program for the document's type, the opener missing) brings up the box.

#include <unistd.h>

#include <memory>

#include "framework/host_path.h"
#include "office_layer/office.h"
#include "win/interaction.h"
#include "win/process.h"
#include "window/message_loop.h"

namespace office {
namespace {

struct Watch {
  long child = 0;
  int descriptor = -1;
  int source = 0;
  std::string document;
};

int Serve(const std::shared_ptr<Watch>& watch) {
  int exit_code = 0;
  if (win::ChildEnded(watch->child, exit_code) == 0) return 0;
  window::RemoveWorkSource(watch->source);
  if (watch->descriptor >= 0) ::close(watch->descriptor);
  if (exit_code != 0) ShowNotOpened(watch->document);
  return 1;
}

}  // namespace

void ShowNotOpened(const std::string& document) {
  const std::size_t slash = document.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? document : document.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string(".") : document.substr(0, slash);
  const std::string text =
      "Kein Programm hat das Dokument ge\xF6"
      "ffnet.\n\nDatei: " +
      file + "\nOrdner: " + folder +
      "\n\nBitte \xF6"
      "ffnen Sie es mit einem Textverarbeitungsprogramm.";
  win::ShowMessageBox(0, text.c_str(),
                      "Dokument \xF6"
                      "ffnen",
                      MB_OK | MB_ICONINFORMATION);
}

int OpenDocument(const std::string& program, const std::string& document) {
  const long child = win::StartOwnSessionChild(program, {framework::HostPath(document)});
  if (child < 0) {
    ShowNotOpened(document);
    return static_cast<int>(-child);
  }
  auto watch = std::make_shared<Watch>();
  watch->child = child;
  watch->document = document;
  watch->descriptor = win::ChildEndDescriptor(child);
  watch->source = window::AddWorkSource(watch->descriptor, [watch] { return Serve(watch); });
  return 0;
}

}  // namespace office
