#include <QPixmap>
#include <QtTest>

// Every picture the program names under ":/src/images/". A missing or misnamed
// resource gives a silently blank button, so the list is checked here by hand.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void icon_data();
    void icon();
    void splash();
    void boardFigure();
};

// The resource file sits in the static library: a client registers it itself.
static void initResources()
{
    Q_INIT_RESOURCE(images);
}

void TestResources::initTestCase()
{
    initResources();
}

void TestResources::icon_data()
{
    QTest::addColumn<QString>("name");
    static const char *const names[] = {
        "cross", "right_arrow", "link1", "link2", "link3", "link4", "remElt", "refresh",
        "alignx", "hspace", "aligny", "vspace", "new_problem", "load", "record", "print",
        "load_graph", "save_graph", "print_graph", "place", "place_circle", "unselect",
        "toggleselect", "select", "addv", "adde", "remv", "reme", "undo", "redo",
        "duplicate", "duplicate_link", "edgeEditOff", "edgeEditOn", "exit", "about", "doc",
        "graph", "problem", "analyst", "run", "halt", "clear", "icon_qvn"};
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Icons are square, drawn at 64 px on a transparent ground so they sit on any toolbar.
void TestResources::icon()
{
    QFETCH(QString, name);
    const QPixmap pixmap(QStringLiteral(":/src/images/%1.png").arg(name));
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QCOMPARE(pixmap.size(), QSize(64, 64));
    const QImage image = pixmap.toImage();
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestResources::splash()
{
    const QPixmap pixmap(QStringLiteral(":/src/images/QVN_Loading.png"));
    QCOMPARE(pixmap.size(), QSize(480, 300));
}

void TestResources::boardFigure()
{
    QVERIFY(!QPixmap(QStringLiteral(":/src/images/print_screen_problem.png")).isNull());
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
