#ifndef QVN_CONJECTUREPOINTINDEX_H
#define QVN_CONJECTUREPOINTINDEX_H

#include <QVector>

#include <vector>

// The data points a conjecture job keeps, for the duplicate test: a new point
// duplicates a kept one when every coordinate lies within 1e-6 of the kept
// one's, bounds included (duplicates()), each coordinate first multiplied by
// its column's factor when setScales() gave one, so that the tolerance
// follows each column's scale. holdsDuplicate() gives the outcome of
// testing against every kept point at the cost of testing its near neighbours
// only: each point is filed under its cell, every coordinate cut into cells
// 1e-4 wide (beyond 2^33 in magnitude, 4096 consecutive doubles), and a query
// looks in the cells that a reach of 2e-6 around each coordinate meets, one or
// two per coordinate. Cells grow with the value, so a match is never missed,
// whatever the magnitudes. A point near the edges in more than MAX_SPLITS
// coordinates is tested against every kept point. The cells are kept in one
// open-addressed table, so forgetting millions of points costs nothing.
class ConjecturePointIndex
{
public:
    ConjecturePointIndex() = default;
    ~ConjecturePointIndex();
    ConjecturePointIndex(const ConjecturePointIndex &) = delete;
    ConjecturePointIndex &operator=(const ConjecturePointIndex &) = delete;

    static bool duplicates(const QVector<double> &kept, const QVector<double> &values);
    // One factor per column, each a power of two so that the products are
    // exact; before any point is filed.
    void setScales(std::vector<double> factors);
    // True when a point filed so far duplicates values; points holds the
    // filed points at the positions they were filed under.
    bool holdsDuplicate(const QVector<QVector<double> > &points, const QVector<double> &values);
    // The same with the points row after row, values.size() values each.
    bool holdsDuplicate(const double *points, int count, const QVector<double> &values);
    // The position of a filed point that duplicates values, -1 for none.
    int findDuplicate(const double *points, int count, const QVector<double> &values);
    // Files a point under the next position (positions count from 0).
    void file(const QVector<double> &values, int position);
    // Room for `points` points in all, made at once: growing the table on the
    // way rehashes it, which takes a second with millions of points and
    // cannot stop part way.
    void reserve(int points);
    // Forgets every point and gives the memory back.
    void clear();

    // How many points every index of this process, on any thread, has
    // compared with a new one up to its last clear() or its end: the tests
    // read it to see that the test stays near linear.
    static qint64 comparisons();

private:
    static constexpr int MAX_SPLITS = 10;

    // The last position filed under a key, -1 for an empty place.
    struct Head {
        quint64 key;
        int position;
    };

    static long long cellOf(double x);
    static quint64 keyOf(const std::vector<long long> &cell);
    bool duplicates(const double *kept, const QVector<double> &values) const;
    double scaled(double x, size_t column) const { return scales.empty() ? x : x * scales[column]; }
    template <typename RowAt>
    int holds(RowAt rowAt, int count, const QVector<double> &values);
    Head *find(quint64 key);
    void grow();
    void rehash(size_t size);
    // Adds the comparisons counted here to the process's total.
    void handOverCount();

    std::vector<double> scales; // per column, empty for none
    std::vector<Head> heads; // open addressing, a power of two long, at most 3/4 full
    size_t filedKeys = 0;
    std::vector<int> next; // per position, the one filed before it under its key, or -1
    // Query scratch.
    std::vector<long long> low;
    std::vector<int> split;
    std::vector<long long> cell;
    // Counted here, not in the shared total, as engines run side by side.
    qint64 compared = 0;
};

#endif
