// The calculator window as the Qt driver meets it: built, shown and active,
// with the comma as the decimal mark, and a watch on the message boxes it
// opens; and the shared table's keys and texts in Qt's terms. The tests
// reach Qt's widgets through the window layer's door.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/colour.h"
#include "forms/qt/door.h"
#include "qt_keys.h"
#include "window_cases.h"

namespace window_fixture {

using forms::qt::ClientOf;
using forms::qt::WidgetOf;
using forms::qt::WindowOf;

// How long a shown window may take to become active: generous, for a busy
// machine.
inline constexpr int kActiveWaitMs = 10000;
// A guard on a shown box starts when the box is shown and outlasts every
// wait inside it: the wait for the box to become active and a QTRY_* (5 s).
inline constexpr int kBoxGuardMs = 30000;

// The layout's pixel values hold at 96 pixels per inch only.
inline bool AtLayoutDensity() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && qRound(screen->logicalDotsPerInch()) == 96 && screen->devicePixelRatio() == 1.0;
}

// Whether `widget` draws with the bitmap dialog face; where its file is
// missing, a stand-in face gives other text extents.
inline bool HasBitmapDialogFace(const QWidget* widget) {
  return QFontInfo(widget->font()).family() == QLatin1String("MS Sans Serif");
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QStringList FromUtf8(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list.append(FromUtf8(text));
  return list;
}


// A label's colour as Qt names it: invalid for the window text colour.
inline QColor ColourOf(const std::optional<forms::Colour>& colour) {
  return colour ? QColor(colour->red, colour->green, colour->blue) : QColor();
}

inline std::unique_ptr<TForm1> ShowWindow(char decimal_mark = ',') {
  budget::AdoptDecimalSeparator(std::string(1, decimal_mark));
  auto form = std::make_unique<TForm1>();
  form->Show();
  if (!QTest::qWaitForWindowActive(WindowOf(*form), kActiveWaitMs)) return nullptr;
  return form;
}

// The widget named `name` in the window (QWidget or one of Qt's classes), or
// the control of that name (a kind of forms::Control).
template <typename Kind>
Kind* Find(const TForm1& form, const QString& name) {
  QWidget* widget = WindowOf(form)->findChild<QWidget*>(name);
  if constexpr (std::is_base_of_v<QObject, Kind>) {
    return qobject_cast<Kind*>(widget);
  } else {
    return dynamic_cast<Kind*>(forms::qt::ControlOf(widget));
  }
}

template <typename Kind>
Kind* Find(const TForm1& form, std::string_view name) {
  return Find<Kind>(form, FromUtf8(name));
}

inline QLineEdit* LineEdit(const forms::Field* field) { return qobject_cast<QLineEdit*>(WidgetOf(*field)); }

inline QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

// Sends a key to whatever has the focus, as the keyboard would.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
inline void Press(const window_cases::KeyPress& press) {
  const qt_keys::QtKey key = qt_keys::ToQt(press);
  Press(key.key, key.modifiers);
}

// The result labels' texts, top to bottom.
inline QStringList RowResults(const TForm1& form) {
  QStringList results;
  for (const std::string& name : window_cases::ResultLabels())
    results.append(FromUtf8(Find<forms::Label>(form, FromUtf8(name))->Text()));
  return results;
}

// Watches for the message boxes that a handler opens: for each one it keeps
// the text and what the row labels showed when it was shown, then, once the
// box is active, closes it by `close`. A box that does not become active, or
// is still open when its guard ends, is closed and counted, so that a fault
// shows as a failed check and not as a hung test.
class BoxWatch {
 public:
  using Closer = std::function<void(forms::qt::MessageBox*)>;

  BoxWatch(const TForm1& form, Closer close) : form_(form), close_(std::move(close)) {
    QObject::connect(&forms::qt::Boxes(), &forms::qt::BoxSignals::Shown, &context_,
                     [this](forms::qt::MessageBox* box) { Seen(box); });
  }

  static void Reject(forms::qt::MessageBox* box) { box->reject(); }

  QStringList texts;
  QList<QStringList> rows_while_open;
  QList<QString> captions;
  int forced_closes = 0;

 private:
  void Seen(forms::qt::MessageBox* box) {
    texts.append(box->TextLabel()->text());
    captions.append(box->windowTitle());
    rows_while_open.append(RowResults(form_));
    // Ends with the box.
    auto* guard = new QTimer(box);
    guard->setSingleShot(true);
    QObject::connect(guard, &QTimer::timeout, box, [this, box] {
      if (!box->isVisible()) return;
      ++forced_closes;
      box->reject();
    });
    guard->start(kBoxGuardMs);
    // Queued: runs in the box's own loop, once showing is done.
    QMetaObject::invokeMethod(
        &context_,
        [this, shown = QPointer<forms::qt::MessageBox>(box)] {
          // Active as the desktop makes a shown box. (qWaitForWindowActive
          // does not wait for that: a box counts as active there while the
          // window it belongs to is.)
          const bool active =
              QTest::qWaitFor([&] { return shown.isNull() || QApplication::activeWindow() == shown; }, kActiveWaitMs);
          if (shown.isNull()) return;
          if (active) {
            close_(shown);
          } else {
            // Keys meant for it would reach the window below: closed and
            // counted instead.
            ++forced_closes;
            shown->reject();
          }
        },
        Qt::QueuedConnection);
  }

  const TForm1& form_;
  Closer close_;
  // Ends the connection, and drops a close still queued, with the watch.
  QObject context_;
};

}  // namespace window_fixture
