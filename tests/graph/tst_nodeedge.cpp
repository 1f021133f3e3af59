#include "itempaint.h"
#include "pdfpage.h"

#include "common/boardfont.h"
#include "graph/edge.h"
#include "graph/node.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <climits>

namespace {
// The vertex drawn alone, centred in a 100 x 100 white image.
QImage render(Node &v)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(50, 50);
    QStyleOptionGraphicsItem option;
    v.paint(&p, &option, nullptr);
    return img;
}

// The rectangle of the pixels darker than light grey within `area`.
QRect ink(const QImage &img, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Empty when the ink of `shown` within `inside` is that of `text` written on
// one line in `font`, else what differs.
QString oneLineGap(const QImage &shown, const QRect &inside, const QFont &font, const QString &text)
{
    const QRect drawn = ink(shown, inside);
    QImage line(400, 100, QImage::Format_ARGB32);
    line.fill(Qt::white);
    QPainter p(&line);
    p.setFont(font);
    p.drawText(QPointF(10, 60), text);
    p.end();
    const QRect whole = ink(line, line.rect());
    if (qAbs(drawn.width() - whole.width()) <= 1 && drawn.height() == whole.height())
        return QString();
    return QStringLiteral("%1 x %2, %3 x %4 on one line").arg(drawn.width()).arg(drawn.height()).arg(whole.width()).arg(whole.height());
}

bool near(QColor a, QColor b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestNodeEdge : public QObject
{
    Q_OBJECT
private slots:
    void colourTable_data();
    void colourTable();
    void nodeLooks_data();
    void nodeLooks();
    void labelBox();
    void markToggles();
    void deletedNodeLeavesNoMark();
    void edgeFollowsAndCollapses();
    void edgeBelowLowerEnd();
    void edgeWithHiddenEnd();
    void edgeLabelOnEveryDevice();
    void edgeLabelWhole_data();
    void edgeLabelWhole();
    void vertexLabelWhole_data();
    void vertexLabelWhole();
};

void TestNodeEdge::colourTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0 yellow") << 0 << QColor(255, 255, 0);
    QTest::newRow("4 gray") << 4 << QColor(160, 160, 164);
    QTest::newRow("9 dark blue") << 9 << QColor(0, 0, 128);
    QTest::newRow("15 dark yellow") << 15 << QColor(128, 128, 0);
    QTest::newRow("17 wraps to cyan") << 17 << QColor(0, 255, 255);
    QTest::newRow("-1 wraps to dark yellow") << -1 << QColor(128, 128, 0);
    QTest::newRow("-18 wraps to dark red") << -18 << QColor(128, 0, 0);
    QTest::newRow("INT_MIN") << INT_MIN << QColor(255, 255, 0);
    QTest::newRow("INT_MAX") << INT_MAX << QColor(128, 128, 0);
}

void TestNodeEdge::colourTable()
{
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QCOMPARE(Node::colorOf(index), colour);
    Node::initColors();
    Node::initColors();
    QCOMPARE(Node::NbNodeColors, 16);
    QCOMPARE(Node::NodeColor.size(), 16);
}

void TestNodeEdge::nodeLooks_data()
{
    // What the centre-left of the gradient and the outline at (r, 0) show.
    QTest::addColumn<int>("colorIndex");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("underMouse");
    QTest::addColumn<bool>("hilighted");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");
    QTest::newRow("plain cyan") << 17 << false << false << false << QColor(Qt::cyan) << QColor();
    QTest::newRow("selected") << 2 << true << false << false << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("under mouse") << 0 << false << true << false << QColor(Qt::yellow) << QColor(Qt::red);
    QTest::newRow("selected under mouse is red") << 0 << true << true << false << QColor(Qt::yellow) << QColor(Qt::red);
    QTest::newRow("highlighted") << 8 << true << false << true << QColor(Qt::green) << QColor(Qt::blue);
}

void TestNodeEdge::nodeLooks()
{
    QFETCH(int, colorIndex);
    QFETCH(bool, selected);
    QFETCH(bool, underMouse);
    QFETCH(bool, hilighted);
    QFETCH(QColor, fill);
    QFETCH(QColor, outline);
    Node v(0, 0, "Node 1", true);
    v.colorIndex = colorIndex;
    v.selected = selected;
    v.hilighted = hilighted;
    if (underMouse)
        Node::setNodeUnderMouse(&v);
    const QImage img = render(v);
    Node::setNodeUnderMouse(nullptr);
    // The focal point holds the first gradient stop.
    const QPoint focal = hilighted ? QPoint(52, 52) : QPoint(45, 45);
    QVERIFY2(near(img.pixelColor(focal), fill), qPrintable(img.pixelColor(focal).name()));
    if (outline.isValid())
        QVERIFY2(near(img.pixelColor(70, 50), outline), qPrintable(img.pixelColor(70, 50).name()));
}

void TestNodeEdge::labelBox()
{
    Node v(0, 0, "Node 1", true);
    v.colorIndex = 2;
    // (-12, 8) lies on the disc, inside the label box of radius 20, below the text.
    QVERIFY(!near(render(v).pixelColor(38, 58), Qt::white));
    v.label = "x";
    QCOMPARE(render(v).pixelColor(38, 58), QColor(Qt::white));
    v.label = "a much longer label than the box";
    QCOMPARE(render(v).pixelColor(38, 58), QColor(Qt::white));
    QVERIFY(!near(render(v).pixelColor(50, 35), Qt::white)); // above the box: still the disc
    // The long label's box reaches past the disc, and so do the bounds.
    QVERIFY(v.labelRect().width() > 45);
    QVERIFY(v.boundingRect().contains(v.labelRect()));
    v.label.clear();
    QCOMPARE(v.boundingRect(), QRectF(-22, -22, 45, 45));
    v.setRadius(15);
    QCOMPARE(v.boundingRect(), QRectF(-17, -17, 35, 35));
}

void TestNodeEdge::markToggles()
{
    Node a(0, 0, "a", true);
    Node b(0, 0, "b", true);
    Node::setNodeUnderMouse(&a);
    QCOMPARE(Node::nodeUnderMouse(), &a);
    Node::setNodeUnderMouse(&b);
    QCOMPARE(Node::nodeUnderMouse(), &b);
    Node::setNodeUnderMouse(&b);
    QCOMPARE(Node::nodeUnderMouse(), static_cast<Node *>(nullptr));
    Node::setNodeUnderMouse(nullptr);
    QCOMPARE(Node::nodeUnderMouse(), static_cast<Node *>(nullptr));
}

void TestNodeEdge::deletedNodeLeavesNoMark()
{
    auto *v = new Node(0, 0, "v", true);
    Node::setNodeUnderMouse(v);
    delete v;
    QCOMPARE(Node::nodeUnderMouse(), static_cast<Node *>(nullptr));
}

void TestNodeEdge::edgeFollowsAndCollapses()
{
    QGraphicsScene scene;
    Node *a = new Node(0, 0, "a", true);
    Node *b = new Node(100, 0, "b", true);
    scene.addItem(a);
    scene.addItem(b);
    Edge *e = new Edge(a, b);
    scene.addItem(e);
    a->addENeighbor(e);
    b->addENeighbor(e);
    e->resetVisible(true);
    QVERIFY(e->isVisible());
    QCOMPARE(e->line(), QLineF(0, 0, 100, 0));
    b->setPosition(3, 4);
    QCOMPARE(e->line(), QLineF(0, 0, 0, 0));
    b->setPosition(30, 40);
    QCOMPARE(e->line(), QLineF(0, 0, 30, 40));
    // Moving the item by other means keeps the edge attached too.
    a->setPos(10, 10);
    QCOMPARE(e->line(), QLineF(10, 10, 30, 40));
    QCOMPARE(e->boundingRect(), QRectF(QPointF(-11.5, -1.5), QPointF(51.5, 51.5)));
}

void TestNodeEdge::edgeBelowLowerEnd()
{
    Node a(0, 0, "a", true);
    Node b(50, 0, "b", true);
    Edge e(&a, &b);
    a.setPosition(0, 0, 1);
    b.setPosition(50, 0, 0);
    e.resetVisible(true);
    QCOMPARE(e.zValue(), -0.1);
}

void TestNodeEdge::edgeWithHiddenEnd()
{
    QGraphicsScene scene;
    Node *a = new Node(0, 0, "a", true);
    Node *b = new Node(50, 0, "b", true);
    Edge *e = new Edge(a, b);
    scene.addItem(a);
    scene.addItem(b);
    scene.addItem(e);
    b->visible = false;
    b->updateVisible();
    e->resetVisible(true);
    QVERIFY(!e->isVisible());
    QVERIFY(!e->getVisible());
    b->visible = true;
    e->resetVisible(true);
    QVERIFY(e->isVisible());
}

QTEST_MAIN(TestNodeEdge)
// An edge's label keeps to its box whatever the device: a printer's page of
// 300 dpi gets exactly what a screen gets.
void TestNodeEdge::edgeLabelOnEveryDevice()
{
    Node a(0, 0, "a", true);
    Node b(160, 0, "b", true);
    Edge e(&a, &b);
    e.resetVisible(true);
    e.label = QStringLiteral("1.5");
    const auto render = [&e](int dpi) {
        QImage img = ItemPaint::alone(&e, dpi, QSize(200, 60), QPointF(20, 30), Qt::white);
        // Compared by their pixels alone.
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    };
    QVERIFY(render(300) == render(96));
}

void TestNodeEdge::edgeLabelWhole_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("0.474941") << "0.474941";
    QTest::newRow("1.23457e+06") << "1.23457e+06";
    QTest::newRow("-1.23457e-05") << "-1.23457e-05";
    QTest::newRow("integer") << "3";
}

// A label of six significant digits is shown whole, on one line inside its
// box, on a screen and on a page of 1,200 dpi; the box keeps its 40 x 20 for
// a short label and the item's bounds cover it.
void TestNodeEdge::edgeLabelWhole()
{
    QFETCH(QString, label);
    Node a(0, 0, "a", true);
    Node b(0, 160, "b", true);
    Edge e(&a, &b);
    e.resetVisible(true);
    e.setLabel(label);
    const QRectF box = e.labelRect();
    QCOMPARE(box.height(), 20.0);
    QCOMPARE(box.center(), QPointF(0, 80));
    QVERIFY(box.width() >= 40);
    if (label.size() == 1)
        QCOMPARE(box.width(), 40.0);
    QVERIFY(e.boundingRect().contains(box));

    // The screen: the text's ink inside the box is that of the text on one line.
    const QPointF origin(100, 20);
    const QImage screen = ItemPaint::alone(&e, 96, QSize(200, 200), origin, Qt::white);
    const QRect inside = box.translated(origin).toAlignedRect().adjusted(2, 2, -2, -2);
    const QString gap = oneLineGap(screen, inside, qvn_board_font(), label);
    QVERIFY2(gap.isEmpty(), qPrintable(gap));

    // The page: every glyph of the text, on one baseline, inside the box.
    PdfPage page;
    QVERIFY(page.read(ItemPaint::pdf(&e, 1200, 20, origin)));
    QCOMPARE(page.text(), label);
    const double point = 72.0 / 1200;
    const QRectF boxOnPage = box.translated(origin);
    for (const PdfPage::Mark &m : qAsConst(page.marks)) {
        if (!m.glyph)
            continue;
        QCOMPARE(m.origin.y(), page.marks.last().origin.y());
        const QPointF at(m.origin.x() / point, (page.mediaBox.height() - m.origin.y()) / point);
        QVERIFY2(at.x() >= boxOnPage.left() && at.x() + 0.5 * m.size / point <= boxOnPage.right()
                     && at.y() > boxOnPage.top() + 10 && at.y() < boxOnPage.bottom(),
                 qPrintable(QStringLiteral("%1 at %2, %3").arg(m.text).arg(at.x()).arg(at.y())));
    }
}


void TestNodeEdge::vertexLabelWhole_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("label");
    QTest::newRow("0.0769231 at 20") << 20.0 << "0.0769231";
    QTest::newRow("0.0769231 at 30") << 30.0 << "0.0769231";
    QTest::newRow("0.0714286 at 40") << 40.0 << "0.0714286";
    QTest::newRow("-1.23457e-05 at 15") << 15.0 << "-1.23457e-05";
    QTest::newRow("integer at 20") << 20.0 << "3";
}

// A vertex label is shown whole, on one line inside its white box, and the
// item's bounds cover all it paints, as the board's cache keeps no more; on
// a page the glyphs lie in the box drawn for them. A short label keeps the
// box of 2r - 3 by r + 3.
void TestNodeEdge::vertexLabelWhole()
{
    QFETCH(double, radius);
    QFETCH(QString, label);
    Node v(0, 0, "v", true);
    v.colorIndex = 8;
    v.setRadius(radius);
    v.setLabel(label);
    const QRectF box = v.labelRect();
    const QRectF bounds = v.boundingRect();
    QVERIFY(bounds.contains(box));
    if (label.size() == 1)
        QCOMPARE(box, QRectF(-1 - radius, -0.5 * radius - 1, 2 * radius - 3, radius + 3));

    // The screen: nothing painted outside the bounds; the text's ink inside
    // the box is that of the text on one line.
    const QPointF origin(200, 100);
    const QImage screen = ItemPaint::alone(&v, 96, QSize(400, 200), origin, Qt::white);
    const QRect inBounds = bounds.translated(origin).toAlignedRect();
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (!inBounds.contains(x, y) && screen.pixel(x, y) != QColor(Qt::white).rgb())
                QFAIL(qPrintable(QStringLiteral("painted at %1, %2 outside the bounds").arg(x).arg(y)));
    const QRect inside = box.translated(origin).toAlignedRect().adjusted(2, 2, -2, -2);
    QFont font(QStringLiteral("Times"));
    font.setWeight(75);
    font.setPointSize(int(radius * 0.5));
    const QString gap = oneLineGap(screen, inside, font, label);
    QVERIFY2(gap.isEmpty(), qPrintable(gap));

    // The page, as printed (8 points on 300 dpi): every glyph in the box
    // drawn just before it, on one baseline.
    v.setSmallLabel(true);
    PdfPage page;
    QVERIFY(page.read(ItemPaint::pdf(&v, 300, 40, QPointF(236, 236))));
    QCOMPARE(page.text(), label);
    const QString outside = page.glyphOutsideItsBox();
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    for (const PdfPage::Mark &m : qAsConst(page.marks))
        if (m.glyph)
            QCOMPARE(m.origin.y(), page.marks.last().origin.y());
}

#include "tst_nodeedge.moc"
