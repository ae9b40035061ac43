#include "forms/qt/classic_look.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include "forms/qt/accessible_controls.h"
#include "forms/qt/dialog_font.h"

namespace forms::qt {

void UseClassicLook() {
  // Keyed to the application object, so that a new one (as in a test that
  // makes several) gets the look again.
  static QPointer<QCoreApplication> styled;
  if (styled == QCoreApplication::instance()) return;
  styled = QCoreApplication::instance();
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")); style != nullptr) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
  LoadDialogFont();
  InstallAccessibleControls();
}

}  // namespace forms::qt
