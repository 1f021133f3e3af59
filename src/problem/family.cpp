/*
 * Provides what the graph family tests share: setup, the tree test and the drawing. A derived
 * recompute calls treeTest first, which either settles the answer itself or returns true with the
 * counts in t. The value matrix serves both as distance table and as result, so after true the
 * caller still has to write its answer into [0][0].
 */
#include "problem/family.h"

#include "graph/graph.h"
#include "graph/utils.h"
#include "items/calculusdisplay.h"
#include "problem/searchtools.h"

#include <QPainter>
#include <QRadialGradient>

Family::Family()
{
    type = QStringLiteral("Family");
    calcType = 0;
    posX = qvn_qrand() % 200;
    posY = qvn_qrand() % 200;
    width = 120;
    height = 60;
    nbRows = 1;
    nbCols = 1;
}

Family::~Family() = default;

void Family::setupFamily(const QString &keyword, const QString &description, bool withDisplay)
{
    name = keyword;
    latexDoc = description;
    textDoc = description;
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

bool Family::treeTest(Tree &t, QVector<int> *degrees)
{
    const SearchTools::Adjacency a(graph);
    const int n = a.n;
    error = false;
    if (n <= 1) {
        nbRows = nbCols = 0;
        error = true;
        return false;
    }
    nbRows = nbCols = 1;
    // The matrix may still hold an earlier answer or older distances, so it is reset before the
    // searches write to it.
    SearchTools::fill(value, n, 1e12);
    for (int s = 0; s < n; ++s)
        if (!SearchTools::distancesFrom(a, s, -1, value)) {
            // Disconnected: no tree, whatever the other distances are.
            value[0][0] = 0;
            error = true;
            return false;
        }
    // The strict comparison keeps the first pair at the largest distance, and j < i makes far the
    // larger index. These ends are set even when the graph then proves not to be a tree.
    double diameter = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (value[i][j] > diameter) {
                diameter = value[i][j];
                t.far = i;
                t.near = j;
            }
    // The graph is connected here, so it has at least n - 1 edges; fewer than n therefore means
    // exactly n - 1, a tree. A triangle has 3 edges for n = 3 and gets 0 without an error.
    if (!(diameter <= n && a.edges() < n)) {
        value[0][0] = 0;
        return false;
    }
    t.n = n;
    t.diameter = static_cast<int>(diameter);
    t.leaves = 0;
    t.maxDegree = 0;
    for (int v = 0; v < n; ++v) {
        const int degree = a.degree(v);
        if (degrees)
            (*degrees)[v] = degree;
        if (degree == 1)
            ++t.leaves;
        t.maxDegree = qMax(t.maxDegree, degree);
    }
    return true;
}

void Family::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double v = calculusDisplay ? calculusDisplay->getM()[0][0] : value[0][0];
    const bool no = -1e-6 < v && v < 1e-6;
    QRadialGradient body(QPointF(30, 30), 60, QPointF(3, 30));
    // Selection hides the error colours, and these hide the yes/no colours; the text below still
    // follows the value alone.
    if (selected) {
        body.setColorAt(1, QColor(Qt::blue).lighter(120));
        body.setColorAt(0, QColor(Qt::darkBlue).lighter(120));
    } else if (shownError) {
        body.setColorAt(1, QColor(Qt::red).lighter(120));
        body.setColorAt(0, QColor(Qt::white).lighter(120));
    } else if (no) {
        body.setColorAt(1, QColor(255, 200, 200));
        body.setColorAt(0, QColor(Qt::red));
    } else {
        body.setColorAt(1, QColor(200, 255, 200));
        body.setColorAt(0, QColor(Qt::green).darker(120));
    }
    painter->setBrush(body);
    painter->setPen(QPen(Qt::black));
    painter->drawRect(QRectF(-width / 2, -height / 2, width, height));
    painter->setFont(boardFont());
    painter->drawText(QRectF(-50, -15, 100, 20), 0, name);
    painter->drawText(QRectF(5, 0, 100, 20), 0, no ? QStringLiteral("No") : QStringLiteral("Yes"));
    paintGivenName(painter, QColor(Qt::yellow), QColor(Qt::yellow).darker(120));
    paintReportMark(painter);
    paintComplementMark(painter, -70);
}
