// The yardstick of the start-up benchmark: a bare Qt Widgets window with the
// calculator's 67 controls of the same kinds (41 labels, 15 fields, 3 group
// boxes, 1 panel, 6 radio buttons, 1 push button), the same size, place and
// style, and nothing of our own window layer.
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "bench/startup/startup_probe.h"

namespace {

constexpr int kRows = 6;

QLabel* AddLabel(QWidget* parent, int x, int y, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLineEdit* AddField(QWidget* parent, int x, int y, int width, const char* text) {
  auto* field = new QLineEdit(QString::fromUtf8(text), parent);
  field->setGeometry(x, y, width, 21);
  return field;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  QApplication::setPalette(QApplication::style()->standardPalette());

  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setGeometry(312, 0, 406, 555);

  // 1 label of the window, 3 group boxes, 1 push button.
  AddLabel(&window, 8, 472, "");
  auto* transceiver = new QGroupBox(QString::fromUtf8("Параметры приемо-передатчика"), &window);
  transceiver->setGeometry(8, 8, 385, 137);
  auto* attenuation = new QGroupBox(QString::fromUtf8("Затухание"), &window);
  attenuation->setGeometry(8, 160, 385, 305);
  auto* button = new QPushButton(QString::fromUtf8("Посчитать"), &window);
  button->setGeometry(8, 496, 385, 41);
  auto* margin = new QGroupBox(&window);
  margin->setGeometry(8, 104, 385, 41);

  // 4 labels and 2 fields of the transceiver group, 2 and 1 of the margin.
  AddLabel(transceiver, 16, 32, "Мощность передатчика");
  AddLabel(transceiver, 304, 32, "дБм");
  AddLabel(transceiver, 16, 72, "Чувствительность приемника");
  AddLabel(transceiver, 304, 72, "дБм");
  AddField(transceiver, 176, 24, 121, "0");
  AddField(transceiver, 176, 64, 121, "0");
  AddLabel(margin, 16, 16, "Запас мощности");
  AddLabel(margin, 304, 20, "дБ");
  AddField(margin, 176, 12, 121, "3");

  // The attenuation group: 4 header labels, 6 rows of 6 labels and 2 fields,
  // 2 radio buttons, the panel with 4 more.
  AddLabel(attenuation, 16, 24, "Длина волны, нм");
  AddLabel(attenuation, 192, 48, "Кол-во");
  AddLabel(attenuation, 248, 48, "Затухание");
  AddLabel(attenuation, 320, 48, "Результат");
  const char* captions[kRows] = {"Длина магистрали",         "Сварные соединения", "Оптические разъемы",
                                 "Механические соединители", "OADM мультиплексор", "xWDM мультиплексор"};
  const char* losses[kRows] = {"0,25", "0,05", "0,5", "0,5", "1,2", "0"};
  for (int row = 0; row < kRows; ++row) {
    const int top = 80 + 32 * row;
    AddLabel(attenuation, 16, top, captions[row]);
    AddField(attenuation, 184, top - 8, 33, "0");
    AddLabel(attenuation, 224, top, row == 0 ? "км." : "шт.");
    AddField(attenuation, 248, top - 8, 33, losses[row]);
    AddLabel(attenuation, 288, top, "дБ");
    AddLabel(attenuation, 347, top, "0");
    AddLabel(attenuation, 360, top, "дБ");
  }
  auto* r1310 = new QRadioButton(QStringLiteral("1310"), attenuation);
  r1310->setGeometry(184, 24, 49, 17);
  auto* r1550 = new QRadioButton(QStringLiteral("1550"), attenuation);
  r1550->setGeometry(248, 24, 57, 17);
  r1550->setChecked(true);
  auto* panel = new QFrame(attenuation);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(16, 256, 177, 33);
  const char* sizes[] = {"x2", "x4", "x8", "x16"};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(sizes[i]), panel);
    radio->setAutoExclusive(true);
    radio->setGeometry(8 + 40 * i, 8, 41, 17);
  }

  startup_probe::Install(window);
  window.show();
  app.exec();
  return 0;
}
