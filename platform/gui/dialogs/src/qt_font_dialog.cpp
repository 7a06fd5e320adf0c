// The font dialog on the screen: Qt's own dialog (not the desktop's), the LOGFONT turned into a QFont and
// back; the face name crosses from Windows-1252 to UTF-8 here only.

#include <QFont>
#include <QFontDialog>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>

#include "file_dialog_run.h"
#include "gui/qt_interaction.h"
#include "gui_dialogs/font_dialog.h"
#include "win/codepage.h"

namespace gui {
namespace {

QFont QtFontOf(const LOGFONT& font) {
  QFont qt;
  const std::size_t length = strnlen(font.lfFaceName, LF_FACESIZE);
  if (length) qt.setFamily(QString::fromStdString(win::AnsiToUtf8(std::string_view(font.lfFaceName, length))));
  if (font.lfHeight) qt.setPixelSize(std::abs(static_cast<int>(font.lfHeight)));
  if (font.lfWeight) qt.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.lfWeight, 100, 900)));
  qt.setItalic(font.lfItalic != 0);
  qt.setUnderline(font.lfUnderline != 0);
  qt.setStrikeOut(font.lfStrikeOut != 0);
  return qt;
}

void CopyBack(const QFont& qt, LOGFONT& font) {
  const int pixels = qt.pixelSize() > 0 ? qt.pixelSize() : static_cast<int>(qt.pointSizeF() * 96 / 72 + 0.5);
  font.lfHeight = -pixels;
  font.lfWidth = 0;
  font.lfWeight = qt.weight();
  font.lfItalic = qt.italic() ? 1 : 0;
  font.lfUnderline = qt.underline() ? 1 : 0;
  font.lfStrikeOut = qt.strikeOut() ? 1 : 0;
  const std::string face = win::Utf8ToAnsi(qt.family().toStdString());
  std::memset(font.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(font.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}

// Qt's dialog, standing centred on its owner as the boxes do.
class PlacedFontDialog : public QFontDialog {
 public:
  PlacedFontDialog(const QFont& font, HWND owner) : QFontDialog(font, ShownWidgetOf(owner)), owner_(owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QFontDialog::showEvent(event);
    PlaceOnOwner(*this, owner_);
  }

 private:
  HWND owner_;
};

}  // namespace

int ShowQtFontDialog(const FontDialogRequest& request, LOGFONT& font) {
  PlacedFontDialog dialog(QtFontOf(request.font), request.owner);
  dialog.setOption(QFontDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(QString::fromStdString(win::AnsiToUtf8(request.title.view())));
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  CopyBack(dialog.selectedFont(), font);
  return IDOK;
}

}  // namespace gui
