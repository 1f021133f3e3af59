#include "analysis/analyst.h"

#include "analysis/memorybudget.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
QString cellText(double v)
{
    return QString::number(v, 'g', 6);
}

// cellText in Latin-1: an integer of at most six digits (not -0) is its
// digits, as the six significant digits of %g give it.
QByteArray cellBytes(double v)
{
    if (!(v > -1e6 && v < 1e6) || v != std::trunc(v) || (v == 0 && std::signbit(v)))
        return cellText(v).toLatin1();
    char digits[8];
    int n = 0;
    int k = int(std::fabs(v));
    do {
        digits[n++] = char('0' + k % 10);
        k /= 10;
    } while (k > 0);
    QByteArray text;
    text.reserve(n + 1);
    if (v < 0)
        text += '-';
    while (n > 0)
        text += digits[--n];
    return text;
}

// Writes into the cell, creating its item the first time.
void setCell(QTableWidget *t, int r, int c, const QString &text)
{
    if (QTableWidgetItem *item = t->item(r, c))
        item->setText(text);
    else
        t->setItem(r, c, new QTableWidgetItem(text));
}

void setRowLabel(QTableWidget *t, int r, const QString &text)
{
    if (QTableWidgetItem *item = t->verticalHeaderItem(r))
        item->setText(text);
    else
        t->setVerticalHeaderItem(r, new QTableWidgetItem(text));
}
} // namespace

void Analyst::Rows::append(QVector<double> row, int graph, const QString &g6)
{
    values.append(std::move(row));
    graphs.append(graph);
    g6s.append(g6);
}

// Room grows by half at a time, so that one row after another costs no copy
// of millions.
void Analyst::Rows::take(Rows &more)
{
    if (values.capacity() == 0) {
        std::swap(*this, more);
        return;
    }
    // Room is made, and lists shared with a reader made our own, before a
    // row moves, so a failed allocation leaves both sides as they were.
    MemoryBudget::checkpoint();
    const int size = values.size() + more.values.size();
    if (size > values.capacity()) {
        const int room = qMax(size, values.size() + values.size() / 2);
        values.reserve(room);
        graphs.reserve(room);
        g6s.reserve(room);
    }
    values.detach();
    graphs.detach();
    g6s.detach();
    for (QVector<double> &v : more.values)
        values.append(std::move(v));
    // Not +=: into an empty list it takes the other's block in place of the
    // room made here.
    for (int g : qAsConst(more.graphs))
        graphs.append(g);
    for (QString &g : more.g6s)
        g6s.append(std::move(g));
    more = Rows();
}

void Analyst::Statistics::add(const QVector<double> &row)
{
    if (count == 0) {
        minima = row;
        maxima = row;
        sums.fill(0.0, row.size());
    }
    const int k = sums.size();
    for (int c = 0; c < row.size() && c < k; ++c) {
        const double x = row.at(c);
        if (minima[c] > x)
            minima[c] = x;
        if (x > maxima[c])
            maxima[c] = x;
        sums[c] += x;
    }
    ++count;
}

Analyst::Analyst(QWidget *parent)
    : QWidget(parent), table(new QTableWidget(PAGE_ROWS, 0, this)), statsTable(new QTableWidget(3, 0, this))
{
    statsTable->setVerticalHeaderLabels({QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Mu")});
    // Cells show computed values: a typed one would disagree with every copy
    // and save, and a double click or a key means something else here.
    for (QTableWidget *t : {table, statsTable})
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statsTable->setMaximumHeight(120);
    auto *grid = new QGridLayout(this);
    grid->addWidget(statsTable, 0, 0);
    grid->addWidget(table, 1, 0);
    connect(table, &QTableWidget::cellDoubleClicked, this, &Analyst::slot_cell_double_clicked);
    table->installEventFilter(this);
}

Analyst::~Analyst() = default;

void Analyst::clear()
{
    data = Rows();
    stats = Statistics();
}

void Analyst::setHeader(QStringList list)
{
    names.clear();
    for (const QString &s : qAsConst(list))
        if (!s.isEmpty())
            names.append(s);
}

void Analyst::push_back(QVector<double> values, int graph, QString g6)
{
    data.append(std::move(values), graph, g6);
}

double Analyst::value(int row, int col) const
{
    if (row < 0 || col < 0 || row >= data.size() || col >= data.values.at(row).size())
        return 1e12;
    return data.values.at(row).at(col);
}

int Analyst::graphNo(int row) const
{
    if (row < 0 || row >= data.graphs.size()) {
        std::fprintf(stderr, "Analyst::graphNo(%d) failed\n", row);
        return 0;
    }
    return data.graphs.at(row);
}

int Analyst::currentRow() const
{
    const int r = table->currentRow();
    return r < 0 ? -1 : pageStart + r;
}

int Analyst::nextRow(int graph) const
{
    const QVector<int> &graphs = data.graphs;
    const int last = graphs.lastIndexOf(graph);
    if (last < 0 || last + 1 >= graphs.size())
        return graphs.value(0, 0);
    return graphs.at(last + 1);
}

// One pass over all rows, in order.
void Analyst::buildTable()
{
    stats = Statistics();
    for (const QVector<double> &row : qAsConst(data.values))
        stats.add(row);
    showTable();
}

Analyst::Rows Analyst::replaceRows(Rows rows, const Statistics &whole)
{
    std::swap(data, rows);
    stats = whole;
    showTable();
    return rows;
}

void Analyst::appendRows(Rows rows, const Statistics &whole)
{
    data.take(rows);
    stats = whole;
    showTable();
}

// Rows are in graph order, so a graph's rows are one run.
void Analyst::removeGraphs(int first, int count)
{
    QVector<int> &graphs = data.graphs;
    const int from = int(std::lower_bound(graphs.cbegin(), graphs.cend(), first) - graphs.cbegin());
    const int to = int(std::lower_bound(graphs.cbegin(), graphs.cend(), first + count) - graphs.cbegin());
    data.values.remove(from, to - from);
    data.g6s.remove(from, to - from);
    graphs.remove(from, to - from);
    for (int r = from; r < graphs.size(); ++r)
        graphs[r] -= count;
    buildTable();
}

void Analyst::endSelection()
{
    table->clearSelection();
    table->setCurrentCell(-1, -1);
}

QString Analyst::selectedText() const
{
    QVector<bool> rows(PAGE_ROWS, false), cols(table->columnCount(), false);
    bool any = false;
    for (const QModelIndex &i : table->selectionModel()->selectedIndexes()) {
        if (i.row() < PAGE_ROWS && i.column() < cols.size() && pageStart + i.row() < data.size()) {
            rows[i.row()] = cols[i.column()] = true;
            any = true;
        }
    }
    if (!any)
        return QString();
    QString text = QStringLiteral("Graph");
    for (int c = 0; c < cols.size(); ++c)
        if (cols.at(c))
            text += QLatin1Char('\t') + names.value(c);
    text += QLatin1Char('\n');
    for (int t = 0; t < PAGE_ROWS; ++t) {
        if (!rows.at(t))
            continue;
        const QVector<double> &row = data.values.at(pageStart + t);
        text += QString::number(data.graphs.at(pageStart + t) + 1);
        for (int c = 0; c < cols.size(); ++c)
            if (cols.at(c))
                text += QLatin1Char('\t') + (c < row.size() ? cellText(row.at(c)) : QString());
        text += QLatin1Char('\n');
    }
    return text;
}

// The table's own Ctrl+C copies its current cell alone. A window's Copy
// shortcut, if one comes, must not take the key from the table either.
bool Analyst::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) {
            const QString text = selectedText();
            if (!text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
        }
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Analyst::showTable()
{
    const int total = data.size();
    emit signal_total_data(total);
    pageStart = 0;
    emit signal_cur_pos(0);
    for (int r = 0; r < statsTable->rowCount(); ++r)
        for (int c = 0; c < statsTable->columnCount(); ++c)
            setCell(statsTable, r, c, QString());
    const int h = names.size();
    const int had = table->columnCount();
    if (had < h) {
        table->setColumnCount(h);
        statsTable->setColumnCount(h);
        for (int c = had; c < h; ++c)
            for (int r = 0; r < PAGE_ROWS; ++r)
                table->setItem(r, c, new QTableWidgetItem(QString()));
    } else {
        table->setColumnCount(h);
        statsTable->setColumnCount(h);
    }
    table->setHorizontalHeaderLabels(names);
    statsTable->setHorizontalHeaderLabels(names);
    emit signal_next_data_available(total > PAGE_ROWS);
    emit signal_prev_data_available(false);
    if (total > 0) {
        const int k = stats.sums.size();
        for (int c = 0; c < statsTable->columnCount(); ++c) {
            const bool has = c < k;
            setCell(statsTable, 0, c, has ? cellText(stats.minima.at(c)) : QString());
            setCell(statsTable, 1, c, has ? cellText(stats.maxima.at(c)) : QString());
            setCell(statsTable, 2, c, has ? cellText(stats.sums.at(c) / stats.count) : QString());
        }
    }
    endSelection();
    emptyPage();
    showPage();
}

void Analyst::emptyPage()
{
    const int cols = table->columnCount();
    for (int r = 0; r < PAGE_ROWS; ++r)
        for (int c = 0; c < cols; ++c)
            setCell(table, r, c, QString());
}

// Rows past the data end keep empty cells and an empty label. A new page is
// shown from its first row: an old scroll position could leave only the
// empty rows past a short page's end in view.
void Analyst::showPage()
{
    table->scrollToTop();
    const int cols = table->columnCount();
    for (int t = 0; t < PAGE_ROWS; ++t) {
        const int r = pageStart + t;
        if (r >= data.size()) {
            setRowLabel(table, t, QString());
            continue;
        }
        const QVector<double> &row = data.values.at(r);
        for (int c = 0; c < row.size() && c < cols; ++c)
            setCell(table, t, c, cellText(row.at(c)));
        setRowLabel(table, t, QString::number(data.graphs.at(r) + 1));
    }
}

void Analyst::slot_build_next_table()
{
    endSelection();
    emptyPage();
    pageStart += PAGE_ROWS;
    emit signal_cur_pos(pageStart);
    emit signal_next_data_available(pageStart + PAGE_ROWS < data.size());
    emit signal_prev_data_available(true);
    showPage();
}

void Analyst::slot_build_prev_table()
{
    if (pageStart < PAGE_ROWS)
        return;
    endSelection();
    emptyPage();
    pageStart -= PAGE_ROWS;
    emit signal_cur_pos(pageStart);
    emit signal_prev_data_available(pageStart > 0);
    emit signal_next_data_available(true);
    showPage();
}

void Analyst::slot_cell_double_clicked(int row, int)
{
    const int r = pageStart + row;
    if (r >= 0 && r < data.size())
        emit signal_load_graph(data.graphs.at(r));
    else
        std::fputs("ERROR IN Analyst::slot_cell_double_clicked(int r, int)\n", stderr);
}

void Analyst::slot_item_double_clicked(QTableWidgetItem *item)
{
    std::fprintf(stderr, "ITEM = %s\n", item ? item->text().toLocal8Bit().constData() : "");
}

void Analyst::slot_hilight(int graph)
{
    const int r = data.graphs.indexOf(graph) - pageStart;
    if (data.graphs.contains(graph) && r >= 0 && r < PAGE_ROWS)
        table->setCurrentCell(r, 0);
    else
        table->setCurrentCell(-1, -1);
}

// Header "Graph" and the column names, then per row its graph6 string and its
// values, TAB-separated, Latin-1, every line ended by a single line feed. The
// name is the one chosen, unchanged: only the contents are Latin-1.
// A vertex table repeats its graph's string and values row after row, and
// most values are small integers: those are written without going through
// text again; the bytes stay those of cellText.
bool Analyst::save(QString fileName, QString *why) const
{
    return BackgroundSave::writeNow(
        fileName, [this](QIODevice &out, BackgroundSave::Progress &progress) { return write(out, names, data, progress); },
        why);
}

bool Analyst::write(QIODevice &f, const QStringList &names, const Rows &data, BackgroundSave::Progress &progress)
{
    QByteArray out = "Graph";
    for (const QString &n : names)
        out += '\t' + n.toLatin1();
    out += '\n';
    const QChar *lastG6 = nullptr;
    QByteArray g6;
    QVector<double> last;
    QVector<QByteArray> texts;
    for (int r = 0; r < data.size(); ++r) {
        const QString &s = data.g6s.at(r);
        if (s.constData() != lastG6) {
            lastG6 = s.constData();
            g6 = s.toLatin1();
        }
        out += g6;
        const QVector<double> &row = data.values.at(r);
        if (texts.size() < row.size()) {
            texts.resize(row.size());
            last.resize(row.size());
        }
        for (int c = 0; c < row.size(); ++c) {
            const double v = row.at(c);
            if (texts.at(c).isNull() || std::memcmp(&v, &last.at(c), sizeof v) != 0) {
                last[c] = v;
                texts[c] = cellBytes(v);
            }
            out += '\t';
            out += texts.at(c);
        }
        out += '\n';
        if (out.size() >= (1 << 20)) {
            // A failed write ends the save: the rest would not be kept.
            if (f.write(out) != out.size() || progress.stopped())
                return false;
            out.clear();
            progress.advance(r + 1);
        }
    }
    return f.write(out) == out.size();
}
