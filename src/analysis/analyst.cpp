#include "analysis/analyst.h"

#include "common/countedsavefile.h"
#include "common/safewrite.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

#include <cstdio>

namespace {
QString cellText(double v)
{
    return QString::number(v, 'g', 6);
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

Analyst::Analyst(QWidget *parent) : QWidget(parent), table(new QTableWidget(PAGE_ROWS, 0, this)), stats(new QTableWidget(3, 0, this))
{
    stats->setVerticalHeaderLabels({QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Mu")});
    stats->setMaximumHeight(120);
    auto *grid = new QGridLayout(this);
    grid->addWidget(stats, 0, 0);
    grid->addWidget(table, 1, 0);
    connect(table, &QTableWidget::cellDoubleClicked, this, &Analyst::slot_cell_double_clicked);
}

Analyst::~Analyst() = default;

void Analyst::clear()
{
    rows.clear();
    graphs.clear();
    g6s.clear();
    means.clear();
    minima.clear();
    maxima.clear();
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
    rows.append(values);
    graphs.append(graph);
    g6s.append(g6);
}

double Analyst::value(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows.size() || col >= rows.at(row).size())
        return 1e12;
    return rows.at(row).at(col);
}

int Analyst::graphNo(int row) const
{
    if (row < 0 || row >= graphs.size()) {
        std::fprintf(stderr, "Analyst::graphNo(%d) failed\n", row);
        return 0;
    }
    return graphs.at(row);
}

int Analyst::currentRow() const
{
    const int r = table->currentRow();
    return r < 0 ? -1 : pageStart + r;
}

int Analyst::nextRow(int graph) const
{
    const int last = graphs.lastIndexOf(graph);
    if (last < 0 || last + 1 >= graphs.size())
        return graphs.value(0, 0);
    return graphs.at(last + 1);
}

void Analyst::buildTable()
{
    emit signal_total_data(rows.size());
    pageStart = 0;
    emit signal_cur_pos(0);
    for (int r = 0; r < stats->rowCount(); ++r)
        for (int c = 0; c < stats->columnCount(); ++c)
            setCell(stats, r, c, QString());
    const int h = names.size();
    const int had = table->columnCount();
    if (had < h) {
        table->setColumnCount(h);
        stats->setColumnCount(h);
        for (int c = had; c < h; ++c)
            for (int r = 0; r < PAGE_ROWS; ++r)
                table->setItem(r, c, new QTableWidgetItem(QString()));
    } else {
        table->setColumnCount(h);
        stats->setColumnCount(h);
    }
    table->setHorizontalHeaderLabels(names);
    stats->setHorizontalHeaderLabels(names);
    emit signal_next_data_available(rows.size() > PAGE_ROWS);
    emit signal_prev_data_available(false);
    computeStatistics();
    emptyPage();
    showPage();
}

// One pass over all rows; a value that is not a number never becomes an
// extremum (both comparisons fail) but makes its column's mean nan.
void Analyst::computeStatistics()
{
    if (rows.isEmpty())
        return;
    const QVector<double> &first = rows.first();
    const int k = first.size();
    means.fill(0.0, k);
    minima = first;
    maxima = first;
    for (const QVector<double> &row : qAsConst(rows))
        for (int c = 0; c < row.size() && c < k; ++c) {
            const double x = row.at(c);
            if (minima[c] > x)
                minima[c] = x;
            if (x > maxima[c])
                maxima[c] = x;
            means[c] += x;
        }
    for (double &m : means)
        m /= rows.size();
    for (int c = 0; c < stats->columnCount(); ++c) {
        const bool has = c < k;
        setCell(stats, 0, c, has ? cellText(minima.at(c)) : QString());
        setCell(stats, 1, c, has ? cellText(maxima.at(c)) : QString());
        setCell(stats, 2, c, has ? cellText(means.at(c)) : QString());
    }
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
        if (r >= rows.size()) {
            setRowLabel(table, t, QString());
            continue;
        }
        const QVector<double> &row = rows.at(r);
        for (int c = 0; c < row.size() && c < cols; ++c)
            setCell(table, t, c, cellText(row.at(c)));
        setRowLabel(table, t, QString::number(graphs.at(r) + 1));
    }
}

void Analyst::slot_build_next_table()
{
    emptyPage();
    pageStart += PAGE_ROWS;
    emit signal_cur_pos(pageStart);
    emit signal_next_data_available(pageStart + PAGE_ROWS < rows.size());
    emit signal_prev_data_available(true);
    showPage();
}

void Analyst::slot_build_prev_table()
{
    if (pageStart < PAGE_ROWS)
        return;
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
    if (r >= 0 && r < rows.size())
        emit signal_load_graph(graphs.at(r));
    else
        std::fputs("ERROR IN Analyst::slot_cell_double_clicked(int r, int)\n", stderr);
}

void Analyst::slot_item_double_clicked(QTableWidgetItem *item)
{
    std::fprintf(stderr, "ITEM = %s\n", item ? item->text().toLocal8Bit().constData() : "");
}

void Analyst::slot_hilight(int graph)
{
    const int r = graphs.indexOf(graph) - pageStart;
    if (graphs.contains(graph) && r >= 0 && r < PAGE_ROWS)
        table->setCurrentCell(r, 0);
    else
        table->setCurrentCell(-1, -1);
}

// Header "Graph" and the column names, then per row its graph6 string and its
// values, TAB-separated, Latin-1, every line ended by a single line feed. The
// name is the one chosen, unchanged: only the contents are Latin-1.
bool Analyst::save(QString fileName) const
{
    CountedSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray line = "Graph";
    for (const QString &n : names)
        line += '\t' + n.toLatin1();
    line += '\n';
    f.write(line);
    for (int r = 0; r < rows.size(); ++r) {
        line = g6s.at(r).toLatin1();
        for (double v : rows.at(r))
            line += '\t' + cellText(v).toLatin1();
        line += '\n';
        f.write(line);
    }
    return SafeWrite::commit(f);
}
