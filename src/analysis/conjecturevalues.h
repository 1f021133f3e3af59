#ifndef QVN_CONJECTUREVALUES_H
#define QVN_CONJECTUREVALUES_H

#include <QVector>

#include <vector>

// What one job reads of the points its search shares: each point's values
// with the job's squares and products, worked out as the point is read, so a
// job copies nothing and has nothing to prepare. Multiplied by scale(),
// coordinate by coordinate, they are the job's weighted values, bit for bit
// as a copy weighed beforehand would hold them: signs and powers of two (the
// columns' scales) wait in scale(), as a product with them is exact, and
// other weights are applied as each value is worked out.
class ConjectureValues
{
public:
    // `shared` holds the points row by row, `columns` values each; `weights`
    // one per variable, squares and products included, in their order.
    void reset(const double *shared, int columns, bool sq, bool prod, bool combine, const QVector<double> &weights);
    void release();

    int variables() const { return d; }
    // One factor per variable.
    const double *scale() const { return factors.data(); }
    // The values of `point`, in `room` (variables() of them) unless the
    // shared values serve as they are.
    const double *row(int point, double *room) const
    {
        if (direct)
            return shared + size_t(point) * size_t(d);
        derive(shared + size_t(point) * size_t(width), room);
        return room;
    }

private:
    void derive(const double *base, double *out) const;

    const double *shared = nullptr;
    int width = 0;
    int d = 0;
    int combined = 0; // the values the products are made of
    bool sq = false;
    bool prod = false;
    bool direct = false;   // no derived values, signs and powers of two only
    bool weighted = false; // other weights, applied in derive()
    std::vector<double> factors;
    std::vector<double> weights;
};

#endif
