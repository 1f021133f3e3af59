#ifndef QVN_CONJECTUREEXACT_H
#define QVN_CONJECTUREEXACT_H

#include "conjecture.h"
#include "conjectureformula.h"

#include <QStringList>
#include <QVector>

#include <vector>

class ConjecturePoints;

// Writes a relation the engine found so that it holds, as written, on every
// row of its table, and measures it as written. The engine keeps a hyperplane
// when every point lies within 1e-6 of its side, in the columns over their
// scales, and its coefficients carry noise of that size: printed with 6
// digits, such a relation can be false on the very rows it touches, and
// planes tilted by 1e-6 print alike with other counts. So each coefficient is
// tried snapped to a near simple value (a fraction of denominator at most 12,
// then all made whole numbers) and as its 6-digit value; a term is dropped
// only when it is noise over its column's scale; the constant is the largest
// sum of the written terms over the rows, rounded outward with as many digits
// as it needs to stay within the rounding of the values (1e-9 of the size of
// the terms) of that sum; and the touching graphs (every graph with a row on
// the bound), the error and the coefficients are those of the text read back
// over every distinct row (ConjecturePoints::row). The snapped text is kept
// when it touches more graphs, or as many and lies as near the plane found;
// else the 6-digit one.
// One object per run and set of points, used by one thread.
class ConjectureExact
{
public:
    // The points' columns are the first names; the others are squares
    // ("X^2") and products ("[X*Y]") of names before them.
    ConjectureExact(const ConjecturePoints &points, const QStringList &names);

    // The record to list for sum c_i x_i <= b: an empty formula when no text
    // holds (a variable without a value, or values that are no numbers).
    Conjecture written(const QVector<double> &c, double b);
    // The record of a formula read over the points, its coefficients and
    // offset scaled to a unit normal; false when it does not read, or is
    // false on a point.
    bool measure(const QString &formula, Conjecture &out);

    // How far a point may stand from the bound and still count as on it:
    // the rounding of values whose terms, the constant included, add up to
    // `size` in magnitude.
    static double tolerance(double size) { return 1e-9 * size; }

private:
    // Fills sums and sizes from coefficients over the variables; false when a
    // sum is no number.
    bool evaluate(const QVector<double> &coefs);
    QString candidate(const QVector<ConjectureFormula::Term> &terms);
    QVector<double> values(const QVector<ConjectureFormula::Term> &terms) const;
    bool resolve(const QString &name, QVector<int> &into) const;
    // Coefficients times their variables' scales, made a unit vector.
    QVector<double> scaledUnit(const QVector<double> &coefs) const;
    // How far a written relation's normal lies from c's, at most, both over
    // the scales.
    double distance(const Conjecture &written, const QVector<double> &c) const;

    const ConjecturePoints &points;
    QStringList names;
    QVector<QVector<int> > factors; // each variable as the columns it multiplies
    QVector<double> scales;         // each variable's: the product of its columns'
    bool resolved = true;
    std::vector<double> sums;
    std::vector<double> sizes;
    std::vector<char> seen;
};

#endif
