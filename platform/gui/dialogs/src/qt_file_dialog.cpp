// The file dialogs on the screen: Qt's own dialog (not the desktop's, so that the texts are ours), with
// German labels; paths cross from the system's Windows-1252 form to the host's UTF-8 form here only.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "file_dialog_run.h"
#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "gui/qt_interaction.h"
#include "gui_dialogs/file_dialog.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "win/codepage.h"
#include "win/interaction.h"

namespace gui {
namespace {

QString ToQt(const CString& text) { return QString::fromStdString(win::AnsiToUtf8(text.view())); }

// "19*.*;20*.*" as Qt's "19* 20*": in the DOS rules "*.*" is every name.
QString QtPatterns(const CString& patterns) {
  QStringList list;
  for (QString pattern : ToQt(patterns).split(';', Qt::SkipEmptyParts)) {
    pattern = pattern.trimmed();
    if (pattern.endsWith(QStringLiteral(".*"))) pattern.chop(2), pattern += '*';
    if (pattern.isEmpty()) pattern = QStringLiteral("*");
    list << pattern;
  }
  return list.join(' ');
}

QStringList NameFilters(const FileDialogRequest& request) {
  QStringList filters;
  for (const FileDialogFilter& filter : request.filters)
    filters << ToQt(filter.description) + QStringLiteral(" (") + QtPatterns(filter.patterns) + ')';
  return filters;
}

// Qt's dialog, standing centred on its owner as the boxes do (Qt alone centres it on the owner's shown
// widget, which may be the shell's frame rather than the form that asks).
class PlacedFileDialog : public QFileDialog {
 public:
  PlacedFileDialog(HWND owner, const QString& title, const QString& folder)
      : QFileDialog(ShownWidgetOf(owner), title, folder), owner_(owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    PlaceOnOwner(*this, owner_);
  }

 private:
  HWND owner_;
};

}  // namespace

bool QtDialogsShown() {
  return !win::IsHeadless() && Application::Exists() && dynamic_cast<QtInteractionSink*>(&win::Interaction());
}

int ShowQtFileDialog(const FileDialogRequest& request, const CString& start, CString& path) {
  const bool folder = request.kind == FileDialogKind::kFolder;
  const CString start_folder =
      folder ? start : (FileNameOffset(start) > 0 ? start.Left(FileNameOffset(start)) : request.initial_folder);
  PlacedFileDialog dialog(request.owner, ToQt(request.title),
                          QString::fromStdString(framework::HostPath(start_folder.view())));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // our check asks, in German
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);   // DOS patterns ignore case
  if (folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Ordner:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("OK"));
  } else {
    const bool open = request.kind == FileDialogKind::kOpen;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Dateiname:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(open ? "Öffnen" : "Speichern"));
    const QStringList filters = NameFilters(request);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      dialog.selectNameFilter(filters.value(request.filter_index, filters.first()));
    }
    const CString name = start.Mid(FileNameOffset(start));
    if (!name.IsEmpty()) dialog.selectFile(ToQt(name));
  }
  // After the modes, which set Qt's own texts.
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Suchen in:"));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Dateityp:"));
  dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Abbrechen"));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return IDCANCEL;
    std::string system;
    if (win::Utf8ToAnsiExact(chosen.first().toStdString(), system)) {
      path = CString(system);
      return IDOK;
    }
    // A host name the code page cannot hold cannot be opened through the system's paths.
    win::ShowMessageBox(request.dialog, "Der Name enthält Zeichen, die nicht verwendet werden können."_ansi,
                        request.title, MB_OK | MB_ICONEXCLAMATION);
  }
}

}  // namespace gui
