/*
 * Runs a board item around its own formula: arguments and arrows, recomputation, hand-over to the
 * dialog, painting helpers and the saved record. compute() finds out whether anything changed,
 * checks the arguments for errors and calls the item's recompute(), which fills the value and its
 * size or calls failWith(). It reads the arguments without computing them, so they have to be
 * computed before their readers. bestBackup() computes and then copies the result to the dialog.
 * valueMutex guards the matrix, computeMutex admits one computation at a time, and onDisplay()
 * carries calls from a worker to the GUI thread.
 */
#include "calculus.h"

#include "calculusdisplay.h"
#include "link.h"

#include "common/boardfont.h"
#include "graph/graph.h"
#include "graph/utils.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>

// The list does not own its items: clearing it drops the pointers, and the destructor takes a
// dying item out. c_mutex guards the list.
QVector<Calculus *> Calculus::vector_calculus;
QMutex Calculus::c_mutex;
Calculus *Calculus::calculus_under_mouse = nullptr;

namespace {
// A given name is one field of a TAB-separated record of a "<NEW>"-joined line.
QString recordField(QString text)
{
    // Separators become a space and are not just dropped, so the words on both sides stay apart: a
    // name typed as "a", TAB, "b" is kept as "a b".
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QStringLiteral("<NEW>"), QStringLiteral(" "));
    return text;
}

void writeStderr(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}
} // namespace

Calculus::Calculus()
{
    QMutexLocker lock(&valueMutex);
    // Allocated at full size from the start. nbRows and nbCols tell which top left part counts, so
    // the readers below clamp them to QVN_MAX_NODES and need not ask the vectors for their size.
    value = QVector<QVector<double> >(QVN_MAX_NODES, QVector<double>(QVN_MAX_NODES, 0.0));
}

Calculus::~Calculus()
{
    // Each arrow takes itself out of both of its items when deleted, so walk copies.
    const QList<Link *> outgoing = linksTo;
    for (Link *l : outgoing)
        delete l;
    const QVector<Link *> variadic = variadicLinks;
    for (Link *l : variadic)
        delete l;
    // The braces copy the four pointers before the first delete, so an arrow that clears its slot
    // on the way out does not disturb the loop. Deleting a null slot does nothing.
    for (Link *l : {link1, link2, link3, link4})
        delete l;
    if (calculus_under_mouse == this)
        calculus_under_mouse = nullptr;
    {
        QMutexLocker lock(&c_mutex);
        vector_calculus.removeAll(this);
    }
    delete calculusDisplay;
    calculusDisplay = nullptr;
}

// The scene needs an area that holds all that is painted, so the body gets margins. With w = 100
// and h = 40 the body spans -50 to 50 and -20 to 20, the result -62 to 53 and -72 to 23. The wide
// top margin has room for the name tag, which starts at y = -35.
QRectF Calculus::boundingRect() const
{
    const int w = width, h = height;
    return QRectF(-w / 2 - 12, -h / 2 - 52, w + 15, h + 55);
}

// Only the body takes clicks; the margins and the part of the name tag above the body do not.
QPainterPath Calculus::shape() const
{
    const int w = width, h = height;
    QPainterPath path;
    path.addRect(-w / 2, -h / 2, w, h);
    return path;
}

QString Calculus::getName() const
{
    return name;
}

// Hands out the live matrix, not a copy, and takes no lock. The pointer is good as long as the
// item lives.
QVector<QVector<double> > *Calculus::getZ()
{
    return &value;
}

Link *Calculus::linkFrom(Calculus *)
{
    return nullptr;
}

void Calculus::setMin(bool) {}
void Calculus::setMax(bool) {}
void Calculus::setOptFactor(double) {}

int Calculus::getObj()
{
    return 0;
}

QString Calculus::specificInformationToSave()
{
    return QString();
}

// Slots count from 1 to 4 here and in the three methods below. Any other number gives false or
// null and changes nothing.
bool Calculus::setLinkSlot(int k, Link *l)
{
    switch (k) {
    case 1: return setLink1(l);
    case 2: return setLink2(l);
    case 3: return setLink3(l);
    case 4: return setLink4(l);
    default: return false;
    }
}

bool Calculus::setArgSlot(int k, Calculus *c)
{
    switch (k) {
    case 1: return setArg1(c);
    case 2: return setArg2(c);
    case 3: return setArg3(c);
    case 4: return setArg4(c);
    default: return false;
    }
}

// Null stands for an empty slot as well as for a number out of range.
Calculus *Calculus::getArg(int k) const
{
    switch (k) {
    case 1: return argument1;
    case 2: return argument2;
    case 3: return argument3;
    case 4: return argument4;
    default: return nullptr;
    }
}

Link *Calculus::getLink(int k) const
{
    switch (k) {
    case 1: return link1;
    case 2: return link2;
    case 3: return link3;
    case 4: return link4;
    default: return nullptr;
    }
}

bool Calculus::isLinked(int k) const
{
    return getLink(k) != nullptr;
}

// The graph is borrowed, the destructor leaves it alone. Nothing is computed here; compute()
// notices another graph by its ID.
void Calculus::setGraph(Graph *g)
{
    graph = g;
    if (calculusDisplay)
        calculusDisplay->setGraph(g);
}

// The result does not tell success, getError() does. True means that the item was skipped as not
// crucial or was computed, even with a failure; false means that there is no graph or that nothing
// has changed. force only lifts the crucial test: an item that is up to date is still not computed
// again.
bool Calculus::compute(bool force)
{
    if (!crucial && !force)
        return true;
    if (!graph) {
        error = true;
        return false;
    }
    applyChanges();
    const int id = graph->getID();
    // Three things make a value stale: another graph ID, an argument slot that was changed, and an
    // argument that has computed since. Only when none of them holds is the stored value kept.
    if (id == lastID.load(std::memory_order_relaxed) && !argumentsChanged.load(std::memory_order_relaxed)
        && argumentComputations() == argumentsSeen)
        return false;

    QMutexLocker computeLock(&computeMutex);
    error = false;
    // Noted before the outcome is known, so a failure is not tried again until the graph or an
    // argument changes. The counter below also rises on a failure, which makes the readers of this
    // item run and pick up its error.
    lastID.store(id, std::memory_order_relaxed);
    argumentsChanged.store(false, std::memory_order_relaxed);
    computations.fetch_add(1, std::memory_order_relaxed);
    for (Calculus *arg : {argument1, argument2, argument3, argument4})
        if (arg && arg->getError())
            error = true;
    for (Calculus *arg : qAsConst(variadicArgs))
        if (arg && arg->getError())
            error = true;
    if (error) {
        // The failure path has to note the counters too, or the next call would find them changed
        // and go through all this again.
        argumentsSeen = argumentComputations();
        QMutexLocker valueLock(&valueMutex);
        // A size of 0 x 0 makes holdsValue() false and getValueMatrix() empty; the old numbers
        // stay in the matrix.
        nbRows = 0;
        nbCols = 0;
        // The failure is the argument's: the tool tip is what the last
        // success left, never the message of a failure of this item's own
        // before ("Missing argument" once the argument is there).
        if (tipFromFailure)
            toolTipText = successTip;
        tipFromFailure = false;
        return true;
    }

    // The complement is computed in place; inverting does not move the counter.
    const bool complement = invertGraphFlag;
    // Paired with the second invert() below, which gives the other items their graph back.
    // recompute() must therefore return normally; failWith() does not break this, since it only
    // sets state.
    if (complement)
        graph->invert();
    {
        // Held during the whole of recompute(), so the locked readers on other threads wait and do
        // not see a half-written matrix.
        QMutexLocker valueLock(&valueMutex);
        // A failure's message lasts until the next computation, which starts
        // from the text of the last success (or the constructor's), so an item
        // that saves no text of its own on success never keeps a stale message.
        if (tipFromFailure)
            toolTipText = successTip;
        else
            successTip = toolTipText;
        recompute();
        // error was cleared above, so it is set here only if recompute() itself failed.
        tipFromFailure = error;
    }
    if (complement)
        graph->invert();
    // After the computation: an item that computes its argument itself
    // (NODEIMPACT) has seen what that left.
    argumentsSeen = argumentComputations();
    return true;
}

// A sum is enough because the counters only grow: with arguments at 3 and 5 the sum seen is 8, and
// either one computing again makes it 9. A change of the arguments themselves is reported through
// argumentsChanged, since another set could have the same sum.
quint64 Calculus::argumentComputations() const
{
    quint64 sum = 0;
    for (const Calculus *arg : {argument1, argument2, argument3, argument4})
        if (arg)
            sum += arg->computations.load(std::memory_order_relaxed);
    for (const Calculus *arg : variadicArgs)
        if (arg)
            sum += arg->computations.load(std::memory_order_relaxed);
    return sum;
}

// Meant to be called from recompute(), where compute() already holds valueMutex, so it takes no
// lock. An empty message leaves the tool tip as it was. compute() does not bring back sRows and
// sCols after the "NA", so a recompute() that can fail sets them again on success, as
// SuurballeItem does.
void Calculus::failWith(const QString &message)
{
    if (!message.isEmpty())
        saveTooltip(message);
    nbRows = 0;
    nbCols = 0;
    error = true;
    sRows = QStringLiteral("NA");
    sCols = QStringLiteral("NA");
}

// Finds out which of the first count terms the readers need; read must have room for count flags.
// With count = 5 and two readers that name terms 0 and 3, flags 0 and 3 are set and the result is
// true. One reader that names no valid term, or no reader at all, gives false, and the flags then
// mean nothing.
bool Calculus::onlyTermsRead(int count, bool *read) const
{
    std::fill(read, read + count, false);
    if (linksTo.isEmpty())
        return false;
    for (const Link *l : linksTo) {
        const int k = l->to() ? l->to()->termRead(this, count) : -1;
        if (k < 0 || k >= count)
            return false;
        read[k] = true;
    }
    return true;
}

// -1 is the cautious answer: the item may read anything, so onlyTermsRead() gives up on its
// argument.
int Calculus::termRead(const Calculus *, int) const
{
    return -1;
}

void Calculus::bestBackup()
{
    compute(true);
    if (calculusDisplay) {
        // The dialog gets a copy, so it never reads the matrix a worker may be writing.
        QVector<QVector<double> > copy;
        int rows, cols;
        {
            // Locked only for the copy. compute() has let go of valueMutex by now, and the call to
            // the dialog below runs without it.
            QMutexLocker valueLock(&valueMutex);
            rows = qBound(0, nbRows, QVN_MAX_NODES);
            cols = qBound(0, nbCols, QVN_MAX_NODES);
            copy.reserve(rows);
            for (int i = 0; i < rows; ++i)
                copy.append(value[i].mid(0, cols));
        }
        const QString tip = toolTipText;
        onDisplay([this, copy, rows, cols, tip](CalculusDisplay *d) {
            d->setValues(copy, rows, cols);
            setToolTip(tip);
            // The item paints from a device cache: without this a board
            // shows the value of the last interactive change, not the new one.
            update();
        });
    }
    // Kept apart from error because compute() clears and sets that one while it works;
    // setBodyColours() paints from this copy.
    shownError = error;
}

// compute() skips an unforced item that is not crucial, so the arguments of a crucial item have to
// be marked too. The mark is only set here, not taken back.
void Calculus::update_crucial()
{
    if (!crucial)
        return;
    for (Calculus *arg : {argument1, argument2, argument3, argument4})
        if (arg)
            arg->set_crucial(true);
    for (Calculus *arg : qAsConst(variadicArgs))
        if (arg)
            arg->set_crucial(true);
}

// k counts from 1 and runs along the first row if there are two or more columns, else down the
// first column: k = 3 reads value[0][2] of a 1 x 5 value and value[2][0] of a 5 x 1 one. Out of
// the range 1 to QVN_MAX_NODES it gives 1e12. The current size is not tested; that is what
// holdsValue() is for.
double Calculus::getValue(int k) const
{
    QMutexLocker valueLock(&valueMutex);
    if (k < 1 || k > QVN_MAX_NODES)
        return 1e12;
    return nbCols >= 2 ? value[0][k - 1] : value[k - 1][0];
}

// Uses the same direction as getValue(): a 5 x 1 value holds k = 1 to 5. After a failure the size
// is 0 and the result is false for any k.
bool Calculus::holdsValue(int k) const
{
    QMutexLocker valueLock(&valueMutex);
    if (nbRows <= 0 || nbCols <= 0 || k < 1)
        return false;
    return k <= (nbCols >= 2 ? nbCols : nbRows);
}

QVector<double> Calculus::getFirstCol() const
{
    QMutexLocker valueLock(&valueMutex);
    const int rows = qBound(0, nbRows, QVN_MAX_NODES);
    QVector<double> col(rows);
    for (int i = 0; i < rows; ++i)
        col[i] = value[i][0];
    return col;
}

QVector<double> Calculus::getFirstRow() const
{
    QMutexLocker valueLock(&valueMutex);
    return value[0].mid(0, qBound(0, nbCols, QVN_MAX_NODES));
}

// A copy made under the lock, so the caller can read it at leisure while a worker computes the
// next value.
QVector<QVector<double> > Calculus::getValueMatrix() const
{
    QMutexLocker valueLock(&valueMutex);
    const int rows = qBound(0, nbRows, QVN_MAX_NODES);
    const int cols = qBound(0, nbCols, QVN_MAX_NODES);
    QVector<QVector<double> > m;
    m.reserve(rows);
    for (int i = 0; i < rows; ++i)
        m.append(value[i].mid(0, cols));
    return m;
}

// Rebuilt on each call from the stacking value, so a change of z changes the ID. Type "T" at z = 3
// gives "T-3".
QString Calculus::getID()
{
    ID = type + QStringLiteral("-") + QString::number(zValue(), 'g', 6);
    return ID;
}

// The dialog is read only on its own thread; elsewhere the stored copies hold.
bool Calculus::inReport() const
{
    return calculusDisplay && qvn_on_gui_thread() ? calculusDisplay->inReport() : inReportFlag;
}

bool Calculus::nodInReport() const
{
    return calculusDisplay && qvn_on_gui_thread() ? calculusDisplay->nodInReport() : nodInReportFlag;
}

bool Calculus::vecInReport() const
{
    return calculusDisplay && qvn_on_gui_thread() ? calculusDisplay->vecInReport() : vecInReportFlag;
}

bool Calculus::graphInReport() const
{
    return calculusDisplay && qvn_on_gui_thread() ? calculusDisplay->graphInReport() : graphInReportFlag;
}

// This setter and the four below write the stored copy at once and the dialog through onDisplay().
// A worker thus reads back its own change even while the dialog's call is still queued.
void Calculus::setInReport(bool b)
{
    inReportFlag = b;
    onDisplay([b](CalculusDisplay *d) { d->setInReport(b); });
}

void Calculus::setNodInReport(bool b)
{
    nodInReportFlag = b;
    onDisplay([b](CalculusDisplay *d) { d->setNodInReport(b); });
}

void Calculus::setVecInReport(bool b)
{
    vecInReportFlag = b;
    onDisplay([b](CalculusDisplay *d) { d->setVecInReport(b); });
}

void Calculus::setGraphInReport(bool b)
{
    graphInReportFlag = b;
    onDisplay([b](CalculusDisplay *d) { d->setGraphInReport(b); });
}

void Calculus::setInvertGraph(bool b)
{
    invertGraphFlag = b;
    onDisplay([b](CalculusDisplay *d) { d->setInvertGraph(b); });
}

// The way back: what the user ticked in the dialog goes into the stored flags. compute() and
// getCaractToSave() start with it; on a worker thread it does nothing and the flags keep their
// last state.
void Calculus::applyChanges()
{
    if (!calculusDisplay || !qvn_on_gui_thread())
        return;
    inReportFlag = calculusDisplay->inReport();
    nodInReportFlag = calculusDisplay->nodInReport();
    vecInReportFlag = calculusDisplay->vecInReport();
    graphInReportFlag = calculusDisplay->graphInReport();
    invertGraphFlag = calculusDisplay->invertGraph();
}

// Runs f now on the GUI thread, later from any other, and not at all without a dialog. A queued f
// outlives the caller's locals, so callers capture by value.
void Calculus::onDisplay(std::function<void(CalculusDisplay *)> f)
{
    if (!calculusDisplay)
        return;
    if (qvn_on_gui_thread()) {
        f(calculusDisplay);
        return;
    }
    // The dialog is the context: a call still queued when the item (and with
    // it the dialog) is deleted is dropped.
    CalculusDisplay *d = calculusDisplay;
    QMetaObject::invokeMethod(d, [d, f]() { f(d); }, Qt::QueuedConnection);
}

void Calculus::showNameInDisplay()
{
    onDisplay([this](CalculusDisplay *d) {
        d->setName(name);
        d->showName();
    });
}

// Called from the item's constructor once name, textDoc and onBoard are set: the first two go into
// the dialog, and without onBoard the item stays without one.
void Calculus::setupBoard(ReportProfile profile, bool showName)
{
    if (!onBoard)
        return;
    QVN_ASSERT_GUI_THREAD();
    calculusDisplay = new CalculusDisplay(name, textDoc, false);
    calculusDisplay->setEnabled(true);
    calculusDisplay->setVisible(false);
    applyReportProfile(calculusDisplay, profile);
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    // Without this flag Qt does not report moves to itemChange(), and the arrows would stay behind
    // when the item is dragged.
    setFlag(ItemSendsGeometryChanges, true);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    setPos(posX, posY);
    setVisible(true);
    setToolTip(name);
    if (showName)
        showNameInDisplay();
}

void Calculus::applyReportProfile(CalculusDisplay *d, ReportProfile profile)
{
    if (!d || profile == NoProfile)
        return;
    // Applies to the profiles that get past the test above, so ComplementOnlyProfile needs nothing
    // more in the switch.
    d->enableInvertGraph(true);
    switch (profile) {
    // The scalar and vertex profiles differ in the report flag they preset, the graph's or the
    // vertices'; the matrix profile turns the report off.
    case ScalarProfile:
        d->enableNatureInReport(false);
        d->setGraphInReport(true);
        d->disconnectReport();
        break;
    case VertexProfile:
        d->enableNatureInReport(false);
        d->setNodInReport(true);
        d->disconnectReport();
        break;
    case MatrixProfile:
        d->enableReport(false);
        d->disconnectReport();
        break;
    case VertexExplorerProfile:
        d->enableReport(true);
        d->enableNatureInReport(false);
        d->setNodInReport(true);
        d->disconnectReport();
        break;
    case ExplorerProfile:
        d->enableReport(true);
        d->disconnectReport();
        break;
    case ComplementOnlyProfile:
    case NoProfile:
        break;
    }
}

// With a dialog the text comes from the dialog's copy, so it matches the values handed over last
// even while a worker computes. A single number has up to six significant digits, anything else is
// shown by its size, such as "5 x 5".
QString Calculus::shownValueText(bool single) const
{
    if (calculusDisplay) {
        if (single)
            return QString::number(calculusDisplay->getM()[0][0], 'g', 6);
        return QString::number(calculusDisplay->getNbRows()) + QStringLiteral(" x ") +
               QString::number(calculusDisplay->getNbCols());
    }
    if (single)
        return QString::number(value[0][0], 'g', 6);
    return QString::number(nbRows) + QStringLiteral(" x ") + QString::number(nbCols);
}

// Selection hides the error colour. Position 0 of the gradient is its centre, 1 its rim.
void Calculus::setBodyColours(QGradient &body, const QColor &outer, const QColor &inner) const
{
    if (selected) {
        body.setColorAt(1, QColor(Qt::blue).lighter(120));
        body.setColorAt(0, QColor(Qt::darkBlue).lighter(120));
    } else if (shownError) {
        body.setColorAt(1, QColor(Qt::red).lighter(120));
        body.setColorAt(0, QColor(Qt::darkRed).lighter(120));
    } else {
        body.setColorAt(1, outer);
        body.setColorAt(0, inner);
    }
}

// A link offered twice is stored once, and readersChanged() runs only for a new one. The item is
// deselected in both cases.
bool Calculus::acceptLinkTo(Link *l)
{
    if (!linksTo.contains(l)) {
        linksTo.append(l);
        readersChanged();
    }
    selected = false;
    return true;
}

QFont Calculus::boardFont()
{
    return qvn_board_font();
}

void Calculus::paintGivenName(QPainter *painter, const QColor &outer, const QColor &inner) const
{
    if (givenName.isEmpty())
        return;
    QRadialGradient tag(QPointF(3, 3), 100, QPointF(2, 2));
    tag.setColorAt(1, outer);
    tag.setColorAt(0, inner);
    painter->setBrush(tag);
    painter->setPen(QPen(Qt::black));
    painter->drawRect(QRectF(-50, -35, 100, 20));
    painter->setPen(QPen(Qt::red));
    painter->drawText(QRectF(-45, -35, 90, 20), 0, givenName);
}

void Calculus::paintReportMark(QPainter *painter) const
{
    if (!inReport())
        return;
    painter->setPen(QPen(Qt::red));
    painter->drawText(QRectF(30, 0, 25, 25), 0, QStringLiteral("*"));
}

// Asks the dialog, not the stored flag, so an item without a dialog shows no mark.
void Calculus::paintComplementMark(QPainter *painter, double left) const
{
    if (!calculusDisplay || !calculusDisplay->invertGraph())
        return;
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->setPen(QPen(Qt::red));
    painter->drawEllipse(QRectF(left, -30, 20, 20));
    painter->drawText(QRectF(left + 5, -25, 10, 10), 0, QStringLiteral("i"));
}

void Calculus::takeNewArgument()
{
    if (graph)
        graph->changeBest();
    compute(true);
    if (onBoard)
        update();
    // The compute(true) inside finds graph and arguments unchanged and returns at once; this call
    // is for handing the result to the dialog.
    bestBackup();
}

// Builds one line of TAB-separated fields: name, given name, four flags, x, y, four arguments,
// then what the item adds. An ORDER item with no given name, in the report, at (10, 20) gives
// ORDER, an empty field, 1, 0, 0, 0, 10, 20 and four times NULL. The empty field must stay, or the
// later ones would shift.
QString Calculus::getCaractToSave()
{
    applyChanges();
    const QChar tab = QLatin1Char('\t');
    QString s = name + tab;
    if (!givenName.isEmpty())
        s += givenName;
    s += tab;
    for (bool flag : {inReportFlag, nodInReportFlag, vecInReportFlag, invertGraphFlag})
        s += flag ? QStringLiteral("1\t") : QStringLiteral("0\t");
    const QPointF p = pos();
    s += QString::number(p.x(), 'g', 6) + tab + QString::number(p.y(), 'g', 6) + tab;
    for (int k = 1; k <= 4; ++k) {
        Calculus *arg = getArg(k);
        // Arguments are saved by index, so saveIndex has to be set on the arguments before this
        // item is written.
        s += arg ? QString::number(arg->saveIndex, 10) : QStringLiteral("NULL");
        if (k < 4)
            s += tab;
    }
    // No tab follows the fourth argument, so text that is to be a field of its own has to bring
    // its tab along.
    s += specificInformationToSave();
    s += QLatin1Char('\n');
    return s;
}

// A given name takes the place of the keyword here, while problemDocument() shows both.
QString Calculus::textDocumentation() const
{
    return (givenName.isEmpty() ? name : givenName) + QStringLiteral(" : ") + textDoc + QStringLiteral("\n");
}

QString Calculus::problemDocument()
{
    QString s = getID() + QStringLiteral(": ") + name;
    if (!givenName.isEmpty())
        s += QStringLiteral(" (") + givenName + QStringLiteral(")");
    s += QStringLiteral("\nRows: ") + sRows + QStringLiteral("\nColumns: ") + sCols + QStringLiteral("\n");
    for (int k = 1; k <= 4; ++k)
        if (Calculus *arg = getArg(k))
            s += QStringLiteral("arg") + QString::number(k) + QStringLiteral(" = ") + arg->getID() + QStringLiteral("\n");
    return s;
}

// Cleaned before it goes to the dialog and to the item, so both hold the same text and the saved
// record keeps its fields.
void Calculus::setGivenName(QString text)
{
    const QString clean = recordField(text);
    onDisplay([clean](CalculusDisplay *d) { d->setGivenName(clean); });
    givenName = clean;
}

void Calculus::updateGivenName()
{
    if (!calculusDisplay || !qvn_on_gui_thread())
        return;
    givenName = recordField(calculusDisplay->givenName());
}

// Selecting an item that is not selectable clears its selection.
void Calculus::select(bool b)
{
    selected = selectable ? b : false;
}

void Calculus::setSelectable(bool b)
{
    selectable = b;
    if (!b)
        selected = false;
}

void Calculus::toggleSelect()
{
    if (selected) {
        selected = false;
        update();
    } else if (selectable) {
        selected = true;
        update();
    }
}

Calculus *Calculus::calculusUnderMouse()
{
    return calculus_under_mouse;
}

void Calculus::setCalculusUnderMouse(Calculus *c)
{
    calculus_under_mouse = c;
}

void Calculus::toggleDisplay()
{
    if (!calculusDisplay)
        return;
    QVN_ASSERT_GUI_THREAD();
    showNameInDisplay();
    calculusDisplay->setVisible(!calculusDisplay->isVisible());
}

void Calculus::update_display()
{
    if (!calculusDisplay)
        return;
    QVN_ASSERT_GUI_THREAD();
    update();
    updateGivenName();
}

void Calculus::display()
{
    writeStderr(QStringLiteral("----------------"));
    writeStderr(QStringLiteral("NAME = ") + name);
    for (int k = 1; k <= 4; ++k)
        if (Link *l = getLink(k)) {
            writeStderr(QStringLiteral("LINK%1:").arg(k));
            l->display();
        }
    if (!linksTo.isEmpty()) {
        writeStderr(QStringLiteral("LINKS TO:"));
        for (Link *l : qAsConst(linksTo))
            l->display();
    }
    writeStderr(QStringLiteral("----------------"));
}

// Only forgets the arrow, deleting it is the caller's affair. Losing a reader does not alter this
// item's value, so that case calls readersChanged(); losing an argument sets argumentsChanged,
// which makes the next compute() run.
bool Calculus::removeLink(Link *l)
{
    if (!l)
        return false;
    if (linksTo.contains(l)) {
        linksTo.removeAll(l);
        readersChanged();
        return true;
    }
    if (variadicLinks.contains(l)) {
        variadicLinks.removeAll(l);
        // Reads the source from the arrow, so l must still know it when it takes itself out.
        variadicArgs.removeAll(l->from());
        argumentsChanged.store(true, std::memory_order_relaxed);
        return true;
    }
    // Two parallel tables of addresses let the loop clear the link and the argument of the same
    // slot together; one left behind would make getLink() and getArg() disagree.
    Link **links[] = {&link1, &link2, &link3, &link4};
    Calculus **args[] = {&argument1, &argument2, &argument3, &argument4};
    for (int k = 0; k < 4; ++k)
        if (*links[k] == l) {
            *links[k] = nullptr;
            *args[k] = nullptr;
            argumentsChanged.store(true, std::memory_order_relaxed);
            return true;
        }
    return false;
}

void Calculus::addVectorCalculus(Calculus *c)
{
    QMutexLocker lock(&c_mutex);
    vector_calculus.append(c);
}

void Calculus::clearVectorCalculus()
{
    QMutexLocker lock(&c_mutex);
    vector_calculus.clear();
}

int Calculus::vectorCalculusSize()
{
    QMutexLocker lock(&c_mutex);
    return vector_calculus.size();
}

void Calculus::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The selection flips on the press, so a drag changes it too; the base class then starts the
    // move.
    toggleSelect();
    QGraphicsItem::mousePressEvent(event);
}

void Calculus::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

// Redraws the arrows at both sides, those from the arguments and those to the readers, after the
// item has moved. The base class still gets the change, as Qt expects.
QVariant Calculus::itemChange(GraphicsItemChange change, const QVariant &v)
{
    if (change == ItemPositionHasChanged) {
        for (Link *l : {link1, link2, link3, link4})
            if (l)
                l->adjust();
        for (Link *l : qAsConst(variadicLinks))
            l->adjust();
        for (Link *l : qAsConst(linksTo))
            l->adjust();
    }
    return QGraphicsItem::itemChange(change, v);
}
