#ifndef QVN_CONJECTURE_H
#define QVN_CONJECTURE_H

#include <QMetaType>
#include <QString>
#include <QVector>

// One linear inequality sum c_i x_i <= b found over the rows of a results
// table, with how well the table supports it: the number of distinct graphs
// on its hyperplane, their numbers, and the squared distances of the rows
// strictly inside. A plain value; it never changes after construction.
class Conjecture
{
public:
    Conjecture() = default;
    Conjecture(QString formula, QVector<double> coefs, double offset, int touching, double sumErr, QVector<int> support);
    explicit Conjecture(const Conjecture *other);

    QString getFormula() const { return formula; }
    int getTouching() const { return touching; }
    double getSumErr() const { return sumErr; }
    QVector<double> getCoefs() const { return coefs; }
    double getOffset() const { return offset; }
    QVector<int> getSupport() const { return support; }

    // Same touching count, coefficients within 1e-6 and errors within
    // errorTolerance() (both inclusive).
    bool operator==(const Conjecture &other) const;
    // True when this one ranks below other: fewer touching graphs, or as many
    // and an error larger by at least errorTolerance().
    bool operator<(const Conjecture &other) const;
    // 1e-6, relative to the larger error once it passes 1: jobs sum the same
    // squared gaps in their own orders, so errors in the thousands differ in
    // their last digits, and 1e-6 there would tell one relation from itself.
    static double errorTolerance(double a, double b);

    // How many times == and < have run in this process, on any thread: the
    // tests read it to see that keeping and ranking a list stays near linear.
    static qint64 comparisons();

private:
    QString formula;
    int touching = 0;
    double sumErr = 0.0;
    QVector<double> coefs;
    double offset = 0.0;
    QVector<int> support;
};

Q_DECLARE_METATYPE(Conjecture)

#endif
