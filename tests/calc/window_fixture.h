// The calculator window as the tests meet it: built, shown and active, with
// the comma as the decimal mark, and a watch on the message boxes it opens.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "budget/decimal_mark.h"
#include "calc/calc.h"
#include "forms/message_box.h"

namespace window_fixture {

// The layout's pixel values hold at 96 pixels per inch only.
inline bool AtLayoutDensity() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && qRound(screen->logicalDotsPerInch()) == 96 && screen->devicePixelRatio() == 1.0;
}

inline std::unique_ptr<TForm1> ShowWindow(char decimal_mark = ',') {
  budget::AdoptDecimalSeparator(std::string(1, decimal_mark));
  auto form = std::make_unique<TForm1>();
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
  return form;
}

template <typename Control>
Control* Find(const TForm1& form, const QString& name) {
  return form.findChild<Control*>(name);
}

inline QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

// Sends a key to whatever has the focus, as the keyboard would.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

inline QStringList RowResults(const TForm1& form) {
  return {form.Label30->Text(), form.Label37->Text(), form.Label38->Text(),
          form.Label39->Text(), form.Label41->Text(), form.Label40->Text()};
}

// Watches for the message boxes that a handler opens: for each one it keeps
// the text and what the row labels showed while it was open, then closes it
// by `close`. A box still open after the guard time is closed and counted,
// so that a fault shows as a failed check and not as a hung test.
class BoxWatch {
 public:
  using Closer = std::function<void(forms::MessageBox*)>;

  BoxWatch(const TForm1& form, Closer close) : form_(form), close_(std::move(close)) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }

  static void Reject(forms::MessageBox* box) { box->reject(); }

  QStringList texts;
  QList<QStringList> rows_while_open;
  QList<QString> captions;
  int forced_closes = 0;

 private:
  void Poll() {
    auto* box = qobject_cast<forms::MessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      open_since_.invalidate();
      return;
    }
    if (!open_since_.isValid()) open_since_.start();
    if (seen_ == box) {
      if (open_since_.elapsed() > 3000) {
        ++forced_closes;
        box->reject();
      }
      return;
    }
    seen_ = box;
    texts.append(box->TextLabel()->text());
    captions.append(box->windowTitle());
    rows_while_open.append(RowResults(form_));
    (void)QTest::qWaitForWindowActive(box);
    close_(box);
  }

  const TForm1& form_;
  Closer close_;
  QTimer poll_;
  QPointer<forms::MessageBox> seen_;
  QElapsedTimer open_since_;
};

}  // namespace window_fixture
