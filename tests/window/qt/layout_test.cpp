// Where every control of the window stands (the table's rectangles), the
// window's place and caption, and how labels and the scroll extent follow
// what the labels show.
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "window_fixture.h"

using window_fixture::ClientOf;
using window_fixture::Find;
using window_fixture::FromUtf8;
using window_fixture::HasBitmapDialogFace;
using window_fixture::WidgetOf;
using window_fixture::WindowOf;

namespace {

// The longest wait for the window to follow a change: generous, for a busy
// machine.
constexpr int kTryMs = 20000;

// The table's rectangle of `name`, in its parent's client coordinates.
QRect TableRect(std::string_view name) {
  // A name that the table lacks gives a null rectangle, which then fails the comparison with a
  // placed widget's geometry.
  const window_cases::ControlBox* box = window_cases::BoxOf(name);
  return box != nullptr ? QRect(box->left, box->top, box->width, box->height) : QRect();
}

forms::Size ExtentAtStart() {
  return {window_cases::AtStart().extent_width, window_cases::AtStart().extent_height};
}

}  // namespace

// The frame that the platform draws around a window.
static QMargins FrameMarginsOf(const QWidget& window) {
  // QRect's right and bottom are the last pixel inside, one less than left plus width or top plus
  // height. Both rectangles count that way, so the difference is exact: a frame from 0, 422 wide,
  // ends at 421, a client from 8, 406 wide, ends at 413, and the right margin is 8.
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

// One window serves all the tests, which run in the order they are declared. A test that changes
// texts or the window's size has to put back what later tests rely on.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(window_fixture::AtLayoutDensity(), "the layout holds at 96 pixels per inch");
    form_ = window_fixture::ShowWindow();
    QVERIFY(form_ != nullptr);
  }
  void cleanupTestCase() { form_.reset(); }

  void Geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("is_label");
    QTest::addColumn<QPoint>("in_client_area");
    QTest::addColumn<bool>("right_anchor");
    for (const window_cases::ControlBox& b : window_cases::Boxes()) {
      // The rectangle is relative to the control's parent, while this point is relative to the
      // client area, with the places of all the containers around it added.
      const window_cases::Point origin = window_cases::InClientArea(b.name);
      QTest::addRow("%s", b.name.c_str()) << FromUtf8(b.name) << FromUtf8(b.parent)
                                          << QRect(b.left, b.top, b.width, b.height)
                                          << (b.kind == window_cases::Kind::kLabel) << QPoint(origin.x, origin.y)
                                          << (b.anchor == window_cases::Anchor::kRightEdge);
    }
  }

  void Geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(bool, is_label);
    QFETCH(QPoint, in_client_area);
    QFETCH(bool, right_anchor);
    auto* control = Find<QWidget>(*form_, name);
    QVERIFY(control != nullptr);
    // An empty parent name in the table means that the control stands directly on the form's
    // client area.
    QWidget* expected_parent = parent.isEmpty() ? ClientOf(*form_) : Find<QWidget>(*form_, parent);
    QCOMPARE(control->parentWidget(), expected_parent);
    // The control's own idea of its parent and place agrees with its widget.
    const forms::Control* as_control = Find<forms::Control>(*form_, name);
    QVERIFY(as_control != nullptr);
    // A parent that is no control is the form itself, and its children's widgets sit on the client
    // widget.
    QCOMPARE(as_control->Parent().AsControl() == nullptr ? ClientOf(*form_) : WidgetOf(*as_control->Parent().AsControl()),
             expected_parent);
    const forms::Rect bounds = as_control->Bounds();
    QCOMPARE(QRect(bounds.left, bounds.top, bounds.width, bounds.height), control->geometry());
    if (is_label && !HasBitmapDialogFace(control)) {
      // A stand-in face gives other text extents; the anchor edge holds.
      QCOMPARE(control->y(), rect.y());
      // A right-anchored label keeps the sum of x and width, so its x depends on the face; any
      // other label keeps x itself.
      if (right_anchor) {
        QCOMPARE(control->x() + control->width(), rect.x() + rect.width());
      } else {
        QCOMPARE(control->x(), rect.x());
      }
      // This ends the row as skipped, after the parent, the agreement of control and widget, and
      // the anchor edge have been checked. Only the full rectangle and the place in the client
      // area go unchecked.
      QSKIP("label sizes follow the stand-in face");
    }
    QCOMPARE(control->geometry(), rect);
    // The rectangle above only places the control in its parent; this also catches a container
    // that stands in the wrong place.
    QCOMPARE(control->mapTo(ClientOf(*form_), QPoint(0, 0)), in_client_area);
  }

  void EveryControlIsInTheTable() {
    // The 67 controls and nothing else (the layer adds no named widgets).
    int named = 0;
    for (const QWidget* w : ClientOf(*form_)->findChildren<QWidget*>()) {
      // Qt gives some of its internal widgets names that begin with qt_; these and the unnamed
      // ones are not the form's controls.
      if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
      QVERIFY2(window_cases::BoxOf(w->objectName().toStdString()) != nullptr, qPrintable(w->objectName()));
      ++named;
    }
    // The loop shows that each named widget is in the table. The two equal counts cover the other
    // direction, a table entry without a widget. Adding a control means changing both numbers and
    // the table.
    QCOMPARE(named, 67);
    QCOMPARE(window_cases::Boxes().size(), std::size_t{67});
  }

  void FieldsLineUpInTheClientArea() {
    QWidget* client = ClientOf(*form_);
    // The three fields share the left edge 184 once the offsets of their parents are added.
    QCOMPARE(WidgetOf(*form_->Edit1)->mapTo(client, QPoint(0, 0)), QPoint(184, 32));
    QCOMPARE(WidgetOf(*form_->Edit2)->mapTo(client, QPoint(0, 0)), QPoint(184, 72));
    QCOMPARE(WidgetOf(*form_->Edit16)->mapTo(client, QPoint(0, 0)), QPoint(184, 116));
  }

  void StackingFollowsCreation() {
    // The margin group covers the transceiver group's lower strip.
    QWidget* client = ClientOf(*form_);
    // childAt returns the innermost widget at the point, so the hit may be a control inside
    // GroupBox3 and not the box itself.
    QWidget* at_strip = client->childAt(30, 140);
    QVERIFY(at_strip == WidgetOf(*form_->GroupBox3) || WidgetOf(*form_->GroupBox3)->isAncestorOf(at_strip));
    QCOMPARE(client->childAt(30, 60), WidgetOf(*form_->GroupBox1));
    // A result label runs under the per-unit loss field.
    QCOMPARE(WidgetOf(*form_->GroupBox2)->childAt(250, 80), WidgetOf(*form_->Edit8));
    // The 9 pixels where "x8" reaches under "x16" belong to "x16".
    QCOMPARE(WidgetOf(*form_->Panel1)->childAt(132, 16), WidgetOf(*form_->RadioButton6));
    // A second point in the same overlap. Where siblings overlap, the one stacked higher gets the
    // hit.
    QCOMPARE(WidgetOf(*form_->Panel1)->childAt(130, 16), WidgetOf(*form_->RadioButton6));
  }

  void WindowPlaceAndCaption() {
    const window_cases::StartState& start = window_cases::AtStart();
    QScrollArea* window = WindowOf(*form_);
    QCOMPARE(window->windowTitle(), FromUtf8(start.caption));
    QCOMPARE(FromUtf8(form_->Caption()), FromUtf8(start.caption));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    // The outer rectangle as stored, frame included, whatever frame the
    // platform draws; the client area is what remains inside it.
    const QRect outer(start.left, start.top, start.outer_width, start.outer_height);
    QCOMPARE(window->frameGeometry(), outer);
    // The margins are measured on the shown window, so this also holds on a platform that draws no
    // frame, where both rectangles are the same.
    QCOMPARE(window->geometry(), outer.marginsRemoved(FrameMarginsOf(*window)));
    QCOMPARE(form_->ScrollExtent(), ExtentAtStart());
    QVERIFY(!window->horizontalScrollBar()->isVisible());
    QVERIFY(!window->verticalScrollBar()->isVisible());
  }

  void FontsOfTheWindow() {
    // The pixel numbers below belong to this one face, so with any other the test is skipped.
    if (!HasBitmapDialogFace(WidgetOf(*form_->Edit1))) QSKIP("the bitmap dialog face is missing");
    const QFontMetrics base(WidgetOf(*form_->Edit1)->font());
    QCOMPARE(base.height(), 13);
    const QFontMetrics verdict(WidgetOf(*form_->Label17)->font());
    QCOMPARE(verdict.height(), 16);
    // The width of a space matters because an empty label is measured as one space, as
    // ResultLabelKeepsItsRightEdge checks.
    QCOMPARE(verdict.horizontalAdvance(QLatin1Char(' ')), 3);
    QCOMPARE(QFontMetrics(WidgetOf(*form_->Label1)->font()).horizontalAdvance(FromUtf8(form_->Label1->Text())), 120);
  }

  void ResultLabelKeepsItsRightEdge_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << QStringLiteral("7");
    QTest::newRow("fraction") << QStringLiteral("12,5");
    QTest::newRow("fifteen digits") << QStringLiteral("-1,84467440737096E19");
    QTest::newRow("empty") << QString();
  }
  void ResultLabelKeepsItsRightEdge() {
    QFETCH(QString, text);
    forms::Label* label = form_->Label38;
    QWidget* widget = WidgetOf(*label);
    const std::string before = label->Text();
    label->SetText(text.toStdString());
    const QFontMetrics metrics(widget->font());
    // An empty text is measured as one space, so the label does not shrink to zero width.
    QCOMPARE(widget->width(), metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text));
    // The right edge stays at 353 and the left edge moves: a text 6 pixels wide starts at 347, one
    // 30 pixels wide at 323.
    QCOMPARE(widget->x() + widget->width(), 353);
    QCOMPARE(widget->height(), metrics.height());
    QCOMPARE(label->Bounds().Right(), 353);
    label->SetText(before);
    // QRect's right is the last pixel inside the widget, hence the 1 to reach the same edge of
    // 353.
    QCOMPARE(widget->geometry().right() + 1, 353);
  }

  void RightAnchoredLabels_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::AnchoredTexts();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void RightAnchoredLabels() {
    QFETCH(int, row);
    const window_cases::AnchoredText& t = window_cases::AnchoredTexts()[std::size_t(row)];
    for (const window_cases::ControlText& input : t.inputs)
      Find<forms::Field>(*form_, input.control)->SetText(input.text);
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QCOMPARE(window_fixture::RowResults(*form_), FromUtf8(t.rows));
    const std::vector<std::string>& names = window_cases::ResultLabels();
    // Names, row texts and widths are matched by index, so a table row needs its results in the
    // order of ResultLabels and a width for each.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const window_cases::ControlBox* box = window_cases::BoxOf(names[i]);
      QVERIFY(box != nullptr);
      // The checks below only make sense for a label anchored on the right, so the table's own
      // entry is checked first.
      QCOMPARE(box->anchor, window_cases::Anchor::kRightEdge);
      auto* label = Find<forms::Label>(*form_, names[i]);
      QWidget* widget = WidgetOf(*label);
      const int right = box->left + box->width;
      const QFontMetrics metrics(widget->font());
      QCOMPARE(widget->width(), metrics.horizontalAdvance(FromUtf8(t.rows[i])));
      // The table's widths hold for the bitmap face alone; the comparison with the font's metrics
      // above holds for whatever face is in use.
      if (HasBitmapDialogFace(widget)) QCOMPARE(widget->width(), t.widths[i]);
      QCOMPARE(widget->x() + widget->width(), right);
      QCOMPARE(label->Bounds().Right(), right);
      QCOMPARE(widget->y(), box->top);
      QCOMPARE(widget->height(), metrics.height());
      if (HasBitmapDialogFace(widget)) QCOMPARE(widget->height(), box->height);
    }
    // Back as at start for the tests after this one.
    for (const window_cases::ControlText& input : t.inputs) {
      // Each field that the row changed gets its start text back, looked up by name.
      for (const window_cases::ControlText& field : window_cases::AtStart().fields)
        if (field.control == input.control) Find<forms::Field>(*form_, input.control)->SetText(field.text);
    }
    // The labels are reset directly, because calculating with the start fields would show a
    // verdict and so not bring back the empty Label17.
    for (const std::string& name : names) Find<forms::Label>(*form_, name)->SetText("0");
    form_->Label17->SetText("");
  }

  void LongVerdictScrolls_data() {
    QTest::addColumn<int>("row");  // its index in the table
    const auto& rows = window_cases::VerdictScrolls();
    for (std::size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].tag.c_str()) << int(i);
  }
  void LongVerdictScrolls() {
    QFETCH(int, row);
    const window_cases::VerdictScroll& v = window_cases::VerdictScrolls()[std::size_t(row)];
    forms::Label* verdict = form_->Label17;
    QWidget* widget = WidgetOf(*verdict);
    QScrollArea* window = WindowOf(*form_);
    const QRect at_start = TableRect(window_cases::kVerdictLabel);
    for (const window_cases::ControlText& input : v.inputs)
      Find<forms::Field>(*form_, input.control)->SetText(input.text);
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QCOMPARE(FromUtf8(verdict->Text()), FromUtf8(v.verdict));
    // The verdict is anchored on the left, so a longer text moves only its right edge.
    QCOMPARE(widget->x(), at_start.x());
    QCOMPARE(widget->y(), at_start.y());
    // The long verdict is now what reaches furthest right, so its right edge alone sets the
    // extent's width, while the height stays as at start.
    QCOMPARE(form_->ScrollExtent().width, widget->x() + widget->width());
    QCOMPARE(form_->ScrollExtent().height, window_cases::AtStart().extent_height);
    QVERIFY(form_->ScrollExtent().width > window->viewport()->width());
    // The extent is compared at once, but the scroll bar may appear only after Qt has handled
    // further events, so its visibility is polled.
    QTRY_VERIFY_WITH_TIMEOUT(window->horizontalScrollBar()->isVisible(), kTryMs);

    // The second set of inputs gives a verdict short enough to fit, and the extent has to shrink
    // back as well as grow.
    for (const window_cases::ControlText& input : v.back)
      Find<forms::Field>(*form_, input.control)->SetText(input.text);
    QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
    QCOMPARE(FromUtf8(verdict->Text()), FromUtf8(v.verdict_back));
    QCOMPARE(widget->x(), at_start.x());
    QCOMPARE(form_->ScrollExtent(), ExtentAtStart());
    QTRY_VERIFY_WITH_TIMEOUT(!window->horizontalScrollBar()->isVisible(), kTryMs);
    verdict->SetText("");
  }

  void VerdictGrowsRightAndScrolls() {
    forms::Label* verdict = form_->Label17;
    QWidget* widget = WidgetOf(*verdict);
    QScrollArea* window = WindowOf(*form_);
    verdict->SetText(std::string(120, 'W'));
    QCOMPARE(widget->x(), 8);
    // 406 is the client width of the window as stored, so the label alone is wider than the
    // window.
    QVERIFY(widget->width() > 406);
    QCOMPARE(form_->ScrollExtent().width, 8 + widget->width());
    QTRY_VERIFY_WITH_TIMEOUT(window->horizontalScrollBar()->isVisible(), kTryMs);
    verdict->SetText("");
    // In another face the empty label has a different size than the table gives, but the extent
    // below has to return to its start value with any face.
    if (HasBitmapDialogFace(widget)) QCOMPARE(widget->geometry(), TableRect("Label17"));
    QCOMPARE(form_->ScrollExtent(), ExtentAtStart());
    QTRY_VERIFY_WITH_TIMEOUT(!window->horizontalScrollBar()->isVisible(), kTryMs);
  }

  void SmallerWindowScrolls_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // A scroll bar takes room from the other direction. The height of 600 leaves space for the
    // horizontal bar without calling up a vertical one, and the width of 450 in the next row does
    // the same for the vertical bar.
    QTest::newRow("narrow") << QSize(300, 600) << true << false;
    QTest::newRow("low") << QSize(450, 400) << false << true;
    QTest::newRow("both") << QSize(200, 200) << true << true;
    QTest::newRow("as stored") << QSize(406, 555) << false << false;
  }
  void SmallerWindowScrolls() {
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QScrollArea* window = WindowOf(*form_);
    window->resize(client);
    QTRY_COMPARE_WITH_TIMEOUT(window->horizontalScrollBar()->isVisible(), horizontal, kTryMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->verticalScrollBar()->isVisible(), vertical, kTryMs);
    // Nothing moves or stretches with the window.
    QCOMPARE(WidgetOf(*form_->Button1)->geometry(), TableRect("Button1"));
    // The geometry is relative to the parent widget, so scrolling does not affect it; only a real
    // move or stretch would.
    QCOMPARE(WidgetOf(*form_->GroupBox2)->geometry(), TableRect("GroupBox2"));
    // The window is shared, so it goes back to its stored client size, frame not included.
    window->resize(406, 555);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(WindowLayoutTest)
#include "layout_test.moc"
