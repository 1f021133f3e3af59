#ifndef QVN_EVAL_H
#define QVN_EVAL_H

#include <QList>
#include <QString>
#include <QVector>

// One evaluation of a graph by the problem: the value list (error flag first,
// then the OR-group penalties from the last group to the first, then the free
// constraints' penalties from the last to the first) and one objective vector
// per objective item, every entry to be minimised. Feasible when no value
// exceeds 1e-6.
class Eval
{
public:
    Eval() = default;
    Eval(Eval &other) { copy(&other); }
    Eval(const Eval &other) = default;
    Eval &operator=(const Eval &other) = default;

    void copy(Eval *other);
    void clear();
    void clearZ() { objectives.clear(); }
    void push_front(double v) { values.prepend(v); }
    void addZ(QVector<double> v) { objectives.append(v); }
    // Refilling a record in place: start() empties the values and keeps their
    // storage, zEntry(k) is objective k sized rows (added when missing), and
    // endZ(count) drops the objectives beyond count. A record refilled this way
    // for the same problem allocates nothing.
    void start() { values.clear(); }
    QVector<double> &zEntry(int k, int rows);
    void endZ(int count);
    int size() const { return values.size(); }
    int sizeZ() const { return objectives.size(); }
    double value(int i) const { return (i >= 0 && i < values.size()) ? values.at(i) : 1e12; }
    QList<QVector<double> > *z() { return &objectives; }
    const QList<QVector<double> > *z() const { return &objectives; }
    const QVector<double> &z(int i) const { return (i >= 0 && i < objectives.size()) ? objectives.at(i) : emptyZ; }
    bool violated() const;
    QString display() const;

private:
    QVector<double> values; // keeps its capacity when cleared
    QList<QVector<double> > objectives;
    QVector<double> emptyZ;
};

#endif
