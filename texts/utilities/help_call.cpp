// The help call: the help file "X.HLP" of the help file id is the folder "X/" of HTML pages, one a context
// number ("<context>.html"), else its "index.html", shown by the desktop's viewer. Without a page or a
// viewer a box says why no help comes, as the original help system did for a missing help file.

#include "utilities/help_call.h"

#include <string>

#include "framework/host_path.h"
#include "settings/alias_table.h"
#include "startup/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/process.h"

namespace {

constexpr LONG kHelpFileId = 11200000;
constexpr const char* kViewer = "xdg-open";

}  // namespace

namespace tamsil {

std::string HelpPage(LONG context) {
  char help_file[kMaxPath] = {};
  KTGetTrueTableName(kHelpFileId, help_file);
  if (!help_file[0]) return "";
  std::string folder = framework::HostPath(help_file);
  const std::size_t dot = folder.rfind('.');
  const std::size_t slash = folder.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) folder.erase(dot);
  folder = framework::HostPath(folder);
  for (const std::string& page : {std::to_string(context) + ".html", std::string("index.html")}) {
    const std::string path = framework::HostPath(folder + "/" + page);
    if (win::IsRegularFile(path)) return path;
  }
  return "";
}

HelpStart HelpStartFor(LONG topic) {
  std::string page = HelpPage(IDH(topic));
  if (page.empty()) return {};
  std::string viewer = win::FindOnPath(kViewer);
  if (viewer.empty()) return {};
  return {std::move(viewer), std::move(page)};
}

}  // namespace tamsil

void KTAufrufHilfe(HWND window, LONG topic) {
  win::GuardExport(kTamsilModule, __func__, [&] {
    const tamsil::HelpStart start = tamsil::HelpStartFor(topic);
    if (!start.viewer.empty()) {
      win::StartDetached(start.viewer, {start.page});
      return;
    }
    win::MessageBoxRequest box;
    box.owner = window;
    box.caption = "Hilfe";
    box.text = tamsil::HelpPage(IDH(topic)).empty()
                   ? "Die Hilfe ist nicht installiert."
                   : CString("Die Hilfe kann nicht angezeigt werden: es ist kein Programm zum Anzeigen (") + kViewer +
                         ") installiert.";
    box.style = MB_OK | MB_ICONINFORMATION;
    win::Interaction().MessageBox(box);
  });
}
