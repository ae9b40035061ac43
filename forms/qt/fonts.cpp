#include "forms/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#include <array>
#include <cstdlib>

#include "forms/qt/bitmap_strikes.h"
#include "forms/qt/dialog_font.h"
#include "forms/qt/text.h"

namespace forms {
namespace qt {
namespace {

// The scalable face of close metrics that stands in for the bitmap dialog
// face where its file is missing.
constexpr std::string_view kDialogFallbackFamily = "Nimbus Sans";

// The strikes of the bitmap dialog face by character height: the converted
// font file records each strike only by its line height (its pixels per em),
// so the internal leading of the classic face is kept here.
struct DialogStrike {
  int char_height;
  int line_height;
};
constexpr std::array<DialogStrike, 3> kDialogStrikes = {{
    {11, 13},  // 8 points at 96 pixels per inch
    {13, 16},  // 10 points
    {16, 20},  // 12 points
}};

int DialogLineHeight(int char_height) {
  const DialogStrike* best = &kDialogStrikes.front();
  for (const DialogStrike& strike : kDialogStrikes) {
    if (std::abs(strike.char_height - char_height) < std::abs(best->char_height - char_height)) best = &strike;
  }
  return best->line_height;
}

bool RegisterDialogFont() {
  QFile file(QStringLiteral(FORMS_MS_SANS_SERIF_FILE));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  bool any = false;
  for (int ppem : BitmapStrikeSizes(data)) {
    const QByteArray copy = WithBitmapStrikeFirst(data, ppem);
    if (!copy.isEmpty() && QFontDatabase::addApplicationFontFromData(copy) >= 0) any = true;
  }
  return any && QFontDatabase::families().contains(ToQt(kDialogFamily));
}

}  // namespace

bool LoadDialogFont() {
  static const bool loaded = RegisterDialogFont();
  return loaded;
}

QFont MakeFont(const FontChoice& choice) {
  QFont font;
  const bool dialog_face = choice.family == kDialogFamily;
  if (dialog_face && LoadDialogFont()) {
    font.setFamily(ToQt(kDialogFamily));
    font.setPixelSize(DialogLineHeight(choice.char_height));
  } else {
    font.setFamily(ToQt(dialog_face ? kDialogFallbackFamily : choice.family));
    font.setPixelSize(choice.char_height);
  }
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace qt

int TextHeight(const FontChoice& font) {
  return QFontMetrics(qt::MakeFont(font)).size(Qt::TextSingleLine, QStringLiteral("0")).height();
}

}  // namespace forms
