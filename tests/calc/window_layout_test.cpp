// Where every control of the window stands, its texts at start, and how
// labels and the scroll extent follow what the labels show.
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "forms/fonts.h"
#include "window_fixture.h"

using window_fixture::Find;

namespace {

// One expected control. Left and top count from the parent's corner, not from the window's.
struct Box {
  const char* name;
  const char* parent;  // "" for the window's client area
  int left, top, width, height;
};

// Adds one row to the table of Geometry_data, named after the control so that a failure names it.
// The flag is_label tells Geometry which sizes depend on the font.
void AddRow(const Box& b, bool is_label) {
  QTest::addRow("%s", b.name) << QString::fromLatin1(b.name) << QString::fromLatin1(b.parent)
                              << QRect(b.left, b.top, b.width, b.height) << is_label;
}

// One element row of the attenuation group as the screen shows it: seven
// columns at fixed lefts, labels 8 pixels below the fields.
struct ElementRow {
  // The fields of the row are placed from this value too, so moving a row means changing this one
  // number.
  int label_top;
  // This and the other strings here are object names for the lookup, not texts on the screen.
  const char* caption;
  int caption_width;
  const char* count;
  const char* unit;
  // Kept for each row because the first unit label is 17 pixels wide and the others 16.
  int unit_width;
  const char* loss;
  const char* loss_unit;
  const char* result;
  const char* result_unit;
};

}  // namespace

// All tests share one window, built once. A test that changes a text or the window size must put
// it back, or the tests and rows after it start from a different layout.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(window_fixture::AtLayoutDensity(), "the layout holds at 96 pixels per inch");
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanupTestCase() { form_.reset(); }

  // The lists give 5, 10 and 10 controls, and the six element rows give 7 each: 25 + 42 = 67, the
  // number EveryControlIsInTheTable expects.
  void Geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("is_label");
    // The only mixed list, so the label flag is read from the name; here it is true for Label17
    // alone.
    for (const Box& b : {Box{"Label17", "", 8, 472, 3, 16}, Box{"GroupBox1", "", 8, 8, 385, 137},
                         Box{"GroupBox2", "", 8, 160, 385, 305}, Box{"Button1", "", 8, 496, 385, 41},
                         Box{"GroupBox3", "", 8, 104, 385, 41}})
      AddRow(b, QByteArray(b.name).startsWith("Label"));
    for (const Box& b : {Box{"Label1", "GroupBox1", 16, 32, 120, 13}, Box{"Label2", "GroupBox1", 304, 32, 21, 13},
                         Box{"Label3", "GroupBox1", 16, 72, 153, 13}, Box{"Label4", "GroupBox1", 304, 72, 21, 13},
                         Box{"Label15", "GroupBox3", 16, 16, 86, 13}, Box{"Label16", "GroupBox3", 304, 20, 13, 13},
                         Box{"Label5", "GroupBox2", 16, 24, 88, 13}, Box{"Label12", "GroupBox2", 192, 48, 34, 13},
                         Box{"Label13", "GroupBox2", 248, 48, 52, 13}, Box{"Label14", "GroupBox2", 320, 48, 52, 13}})
      AddRow(b, true);
    for (const Box& b : {Box{"Edit1", "GroupBox1", 176, 24, 121, 21}, Box{"Edit2", "GroupBox1", 176, 64, 121, 21},
                         Box{"Edit16", "GroupBox3", 176, 12, 121, 21},
                         Box{"RadioButton1", "GroupBox2", 184, 24, 49, 17},
                         Box{"RadioButton2", "GroupBox2", 248, 24, 57, 17}, Box{"Panel1", "GroupBox2", 16, 256, 177, 33},
                         Box{"RadioButton3", "Panel1", 8, 8, 41, 17}, Box{"RadioButton4", "Panel1", 48, 8, 41, 17},
                         Box{"RadioButton5", "Panel1", 88, 8, 49, 17}, Box{"RadioButton6", "Panel1", 128, 8, 41, 17}})
      AddRow(b, false);
    // In screen order, 32 pixels apart. The numbers in the names do not follow it: the row with
    // Edit13 stands above the one with Edit7, just as RowResults lists Label41 before Label40.
    const ElementRow rows[] = {
        {80, "Label6", 96, "Edit3", "Label18", 17, "Edit8", "Label23", "Label30", "Label31"},
        {112, "Label7", 108, "Edit4", "Label19", 16, "Edit9", "Label24", "Label37", "Label32"},
        {144, "Label8", 110, "Edit5", "Label20", 16, "Edit10", "Label25", "Label38", "Label33"},
        {176, "Label9", 141, "Edit6", "Label21", 16, "Edit11", "Label26", "Label39", "Label34"},
        {208, "Label11", 113, "Edit13", "Label28", 16, "Edit14", "Label29", "Label41", "Label36"},
        {240, "Label10", 114, "Edit7", "Label22", 16, "Edit12", "Label27", "Label40", "Label35"},
    };
    for (const ElementRow& r : rows) {
      // For the first row 80 - 8 gives 72, so its fields reach from 72 to 93 around a label from
      // 80 to 93.
      const int field_top = r.label_top - 8;
      AddRow({r.caption, "GroupBox2", 16, r.label_top, r.caption_width, 13}, true);
      AddRow({r.count, "GroupBox2", 184, field_top, 33, 21}, false);
      AddRow({r.unit, "GroupBox2", 224, r.label_top, r.unit_width, 13}, true);
      AddRow({r.loss, "GroupBox2", 248, field_top, 33, 21}, false);
      AddRow({r.loss_unit, "GroupBox2", 288, r.label_top, 13, 13}, true);
      // 347 + 6 = 353 is the right edge that a result label keeps when its text changes; 6 is the
      // width of the "0" it shows at start.
      AddRow({r.result, "GroupBox2", 347, r.label_top, 6, 13}, true);
      AddRow({r.result_unit, "GroupBox2", 360, r.label_top, 13, 13}, true);
    }
  }

  void Geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(bool, is_label);
    auto* control = Find<QWidget>(*form_, name);
    QVERIFY(control != nullptr);
    // An empty parent name stands for the client area, which is not looked up by name.
    QWidget* expected_parent = parent.isEmpty() ? form_->Client() : Find<QWidget>(*form_, parent);
    // The rectangle is relative to the parent, so it proves the place only once the parent is
    // known to be the right one.
    QCOMPARE(control->parentWidget(), expected_parent);
    // Without the bitmap font only the top of a label is compared before the rest is skipped;
    // fields, boxes and buttons are always compared in full.
    if (is_label && !forms::HaveBitmapDialogFont()) {
      // A stand-in face gives other text extents; the anchor edge holds.
      QCOMPARE(control->y(), rect.y());
      QSKIP("label sizes follow the stand-in face");
    }
    QCOMPARE(control->geometry(), rect);
  }

  void EveryControlIsInTheTable() {
    // The 67 controls and nothing else (the layer adds no named widgets).
    int named = 0;
    // The search goes through all levels. Unnamed widgets and those whose names start with "qt_",
    // which Qt gives to its own inner parts, are left out.
    for (const QWidget* w : form_->Client()->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) ++named;
    // A new control needs this number raised as well as a row in Geometry_data.
    QCOMPARE(named, 67);
  }

  // Checks places through two levels by adding the parent's offset: Edit1 is at 8 + 176 = 184 and
  // 8 + 24 = 32, Edit16 at 104 + 12 = 116 from the top.
  void FieldsLineUpInTheClientArea() {
    QCOMPARE(form_->Edit1->mapTo(form_->Client(), QPoint(0, 0)), QPoint(184, 32));
    QCOMPARE(form_->Edit2->mapTo(form_->Client(), QPoint(0, 0)), QPoint(184, 72));
    QCOMPARE(form_->Edit16->mapTo(form_->Client(), QPoint(0, 0)), QPoint(184, 116));
  }

  void StackingFollowsCreation() {
    // The margin group covers the transceiver group's lower strip.
    QWidget* at_strip = form_->Client()->childAt(30, 140);
    // The point y 140 lies in both boxes, as GroupBox1 ends at 8 + 137 = 145 and GroupBox3 starts
    // at 104. A child of GroupBox3 is accepted too, since childAt returns the innermost widget.
    QVERIFY(at_strip == form_->GroupBox3 || form_->GroupBox3->isAncestorOf(at_strip));
    // Higher up, at y 60, only GroupBox1 is there, and the point falls between its labels.
    QCOMPARE(form_->Client()->childAt(30, 60), form_->GroupBox1);
    // A result label runs under the per-unit loss field.
    QCOMPARE(form_->GroupBox2->childAt(250, 80), form_->Edit8);
    // The 9 pixels where "x8" reaches under "x16" belong to "x16".
    QCOMPARE(form_->Panel1->childAt(132, 16), form_->RadioButton6);
  }

  void WindowPlaceAndCaption() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Tessavo калькулятор"));
    // The outer rectangle 312, 0, 414 x 582 less the frame assumed where no
    // window manager draws one: a 4-pixel border and a 19-pixel caption bar.
    QCOMPARE(form_->geometry(), QRect(316, 23, 406, 555));
    // The farthest edges of the controls: 8 + 385 = 393 across and 496 + 41 = 537 down to the end
    // of Button1. Both fit in 406 x 555, so no scroll bar shows.
    QCOMPARE(form_->ScrollExtent(), QSize(393, 537));
    QVERIFY(!form_->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->verticalScrollBar()->isVisible());
  }

  void FontsOfTheWindow() {
    if (!forms::HaveBitmapDialogFont()) QSKIP("the bitmap dialog face is missing");
    const QFontMetrics base(form_->Edit1->font());
    QCOMPARE(base.height(), 13);
    const QFontMetrics verdict(form_->Label17->font());
    QCOMPARE(verdict.height(), 16);
    // This space width is why the empty Label17 stands in the table as 3 pixels wide.
    QCOMPARE(verdict.horizontalAdvance(QLatin1Char(' ')), 3);
    QCOMPARE(QFontMetrics(form_->Label1->font()).horizontalAdvance(form_->Label1->Text()), 120);
  }

  void ResultLabelKeepsItsRightEdge_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << QStringLiteral("7");
    QTest::newRow("fraction") << QStringLiteral("12,5");
    QTest::newRow("fifteen digits") << QStringLiteral("-1,84467440737096E19");
    QTest::newRow("empty") << QString();
  }
  // Sets each text on one result label and checks that it grows or shrinks to the left, with the
  // right edge fixed.
  void ResultLabelKeepsItsRightEdge() {
    QFETCH(QString, text);
    forms::Label* label = form_->Label38;
    const QString before = label->Text();
    label->SetText(text);
    const QFontMetrics metrics(label->font());
    // An empty text is measured as one space, so the label never shrinks to no width.
    QCOMPARE(label->width(), metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text));
    QCOMPARE(label->x() + label->width(), 353);
    QCOMPARE(label->height(), metrics.height());
    // The window is shared, so the old text goes back, and the edge is checked once more after
    // that change.
    label->SetText(before);
    // QRect::right() is left + width - 1, so 1 is added to get the edge at 353.
    QCOMPARE(label->geometry().right() + 1, 353);
  }

  // The verdict is fixed at the left instead, so a long text pushes the scroll extent out, and
  // clearing it must bring the extent back.
  void VerdictGrowsRightAndScrolls() {
    forms::Label* verdict = form_->Label17;
    verdict->SetText(QString(120, QLatin1Char('W')));
    QCOMPARE(verdict->x(), 8);
    // 406 is the width of the client area, so the text is certain to need scrolling.
    QVERIFY(verdict->width() > 406);
    QCOMPARE(form_->ScrollExtent().width(), 8 + verdict->width());
    // The bar may appear only after events have been handled, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(form_->horizontalScrollBar()->isVisible());
    verdict->SetText(QString());
    if (forms::HaveBitmapDialogFont()) QCOMPARE(verdict->geometry(), QRect(8, 472, 3, 16));
    // With the verdict empty again, the group boxes and Button1 set the extent.
    QCOMPARE(form_->ScrollExtent(), QSize(393, 537));
    QTRY_VERIFY(!form_->horizontalScrollBar()->isVisible());
  }

  void SmallerWindowScrolls_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // A bar takes room from the other direction. 600 leaves 63 pixels over the needed 537, and 450
    // in the next row leaves 57 over 393, so one bar does not bring up the second.
    QTest::newRow("narrow") << QSize(300, 600) << true << false;
    QTest::newRow("low") << QSize(450, 400) << false << true;
    QTest::newRow("both") << QSize(200, 200) << true << true;
    QTest::newRow("as stored") << QSize(406, 555) << false << false;
  }
  void SmallerWindowScrolls() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    form_->resize(client);
    QTRY_COMPARE(form_->horizontalScrollBar()->isVisible(), horizontal);
    QTRY_COMPARE(form_->verticalScrollBar()->isVisible(), vertical);
    // Nothing moves or stretches with the window.
    QCOMPARE(form_->Button1->geometry(), QRect(8, 496, 385, 41));
    QCOMPARE(form_->GroupBox2->geometry(), QRect(8, 160, 385, 305));
    // Back to the stored size for the next row and the tests that share this window.
    form_->resize(406, 555);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
