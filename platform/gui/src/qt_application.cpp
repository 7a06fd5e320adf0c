#include "gui/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "win/trace.h"

namespace gui {
namespace {

// Qt's own texts in its standard dialogs (the file dialog's columns, places and buttons) in German, as
// every other text of the system is.
class GermanQtTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char*, int) const override {
    static const struct {
      const char* english;
      const char* german;
    } kTexts[] = {
        {"Name", "Name"},
        {"Print to File (PDF)", "In Datei drucken (PDF)"},
        {"Size", "Gr\u00f6\u00dfe"},
        {"Type", "Typ"},
        {"Kind", "Art"},
        {"Date Modified", "\u00c4nderungsdatum"},
        {"Computer", "Computer"},
        {"My Computer", "Arbeitsplatz"},
        {"Directories", "Verzeichnisse"},
        {"Directory:", "Verzeichnis:"},
        {"File &name:", "Datei&name:"},
        {"File name", "Dateiname"},
        {"Look in:", "Suchen in:"},
        {"Files of type:", "Dateityp:"},
        {"&Open", "\u00d6&ffnen"},
        {"Open", "\u00d6ffnen"},
        {"&Save", "&Speichern"},
        {"Save", "Speichern"},
        {"Save As", "Speichern unter"},
        {"&Choose", "&Ausw\u00e4hlen"},
        {"Find Directory", "Verzeichnis suchen"},
        {"OK", "OK"},
        {"Cancel", "Abbrechen"},
        {"&Cancel", "&Abbrechen"},
        {"Close", "Schlie\u00dfen"},
        {"&Yes", "&Ja"},
        {"&No", "&Nein"},
        {"Back", "Zur\u00fcck"},
        {"Forward", "Vor"},
        {"Go back", "Zur\u00fcck"},
        {"Go forward", "Vor"},
        {"Parent Directory", "\u00dcbergeordnetes Verzeichnis"},
        {"Go to the parent directory", "Zum \u00fcbergeordneten Verzeichnis"},
        {"Create New Folder", "Neuen Ordner erstellen"},
        {"Create a New Folder", "Einen neuen Ordner erstellen"},
        {"New Folder", "Neuer Ordner"},
        {"&New Folder", "&Neuer Ordner"},
        {"List View", "Liste"},
        {"Detail View", "Details"},
        {"Change to list view mode", "Als Liste anzeigen"},
        {"Change to detail view mode", "Mit Details anzeigen"},
        {"Sidebar", "Seitenleiste"},
        {"List of places and bookmarks", "Orte und Lesezeichen"},
        {"Files", "Dateien"},
        {"Recent Places", "Zuletzt besucht"},
        {"Remove", "Entfernen"},
        {"&Rename", "&Umbenennen"},
        {"&Delete", "&L\u00f6schen"},
        {"Show &hidden files", "&Versteckte Dateien anzeigen"},
        {"All Files (*)", "Alle Dateien (*)"},
        {"All files (*)", "Alle Dateien (*)"},
        {"Folder", "Ordner"},
        {"File Folder", "Dateiordner"},
        {"Drive", "Laufwerk"},
        {"File", "Datei"},
        {"Unknown", "Unbekannt"},
        {"Alias", "Alias"},
        {"Shortcut", "Verkn\u00fcpfung"},
        {"%1 bytes", "%1 Bytes"},
        {"%1 KB", "%1 KB"},
        {"%1 MB", "%1 MB"},
        {"%1 GB", "%1 GB"},
        {"%1 TB", "%1 TB"},
        {"Invalid filename", "Ung\u00fcltiger Dateiname"},
        {"Are you sure you want to delete '%1'?", "Soll '%1' wirklich gel\u00f6scht werden?"},
        {"Could not delete directory.", "Das Verzeichnis konnte nicht gel\u00f6scht werden."},
        {"%1 already exists.\nDo you want to replace it?", "%1 ist schon vorhanden.\nSoll es ersetzt werden?"},
        {"%1\nFile not found.\nPlease verify the correct file name was given.",
         "%1\nDie Datei wurde nicht gefunden.\nBitte pr\u00fcfen Sie den Dateinamen."},
        {"%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         "%1\nDas Verzeichnis wurde nicht gefunden.\nBitte pr\u00fcfen Sie den Verzeichnisnamen."},
    };
    if (!source) return QString();
    for (const auto& text : kTexts)
      if (std::strcmp(text.english, source) == 0) return QString::fromUtf8(text.german);
    return QString();
  }
};

QApplication* MakeOrAdoptApplication() {
  if (QCoreApplication::instance()) {
    auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!existing) win::Trace("display", "a Qt application without widgets exists: windows are not shown");
    std::setlocale(LC_ALL, "C");
    return existing;
  }
  // The windows place themselves, which a Wayland client may not: under a Wayland desktop with its X
  // server (DISPLAY set beside WAYLAND_DISPLAY) they go through X, whatever platform the desktop asks for.
  const char* display = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || (std::strncmp(platform, "wayland", 7) == 0 && display && *display))
    setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
  static int argc = 1;
  static char name[] = "quillar";
  static char* argv[] = {name, nullptr};
  // The application lives to the end of the process: tearing Qt down among the static destructors would
  // run after the owners of the widgets have gone.
  auto* qt = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own German texts of its standard dialogs (the print dialog's), where the desktop has them; the
  // system's texts come first.
  static QTranslator qt_german;
  if (qt_german.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_german);
  static GermanQtTexts german;
  QCoreApplication::installTranslator(&german);
  // Qt takes the desktop's locale into the C run-time; the system's number formats need the C rules.
  std::setlocale(LC_ALL, "C");
  return qt;
}

}  // namespace

QApplication* EnsureQtApplication() {
  // Decided once, by the first call, whatever part of the process makes it.
  static QApplication* const application = MakeOrAdoptApplication();
  return application;
}

}  // namespace gui
