#ifndef QVN_SMALLHULL_H
#define QVN_SMALLHULL_H

#include <QVector>

#include <cmath>

// Facets of the convex hull of a few points in 2 or 3 dimensions, by brute
// force over every pair or triple: a facet is a hyperplane through d of the
// points with every point on one side. Each comes as a unit outer normal u and
// an offset b with u.x <= b for every point, each facet once.
// Header-only so that the benchmarks can share it.
namespace SmallHull {

struct Facet {
    QVector<double> normal;
    double offset;
};

inline double dot(const QVector<double> &a, const QVector<double> &b)
{
    double s = 0.0;
    for (int i = 0; i < a.size(); ++i)
        s += a.at(i) * b.at(i);
    return s;
}

inline bool sameFacet(const Facet &f, const QVector<double> &normal, double offset, double tol)
{
    if (std::fabs(f.offset - offset) > tol)
        return false;
    for (int i = 0; i < normal.size(); ++i)
        if (std::fabs(f.normal.at(i) - normal.at(i)) > tol)
            return false;
    return true;
}

inline void tryPlane(const QVector<QVector<double> > &pts, QVector<double> u, double b, QVector<Facet> &out)
{
    const double len = std::sqrt(dot(u, u));
    if (len < 1e-9)
        return;
    for (double &x : u)
        x /= len;
    b /= len;
    bool below = true;
    bool above = true;
    for (const QVector<double> &p : pts) {
        const double s = dot(u, p) - b;
        below = below && s <= 1e-9;
        above = above && s >= -1e-9;
    }
    if (!below && !above)
        return;
    if (!below) {
        for (double &x : u)
            x = -x;
        b = -b;
    }
    for (const Facet &f : out)
        if (sameFacet(f, u, b, 1e-9))
            return;
    out.append(Facet {u, b});
}

inline QVector<Facet> facets(const QVector<QVector<double> > &pts)
{
    QVector<Facet> out;
    const int n = pts.size();
    const int d = n ? pts.at(0).size() : 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const QVector<double> &p = pts.at(i);
            const QVector<double> &q = pts.at(j);
            if (d == 2) {
                const QVector<double> u {q[1] - p[1], p[0] - q[0]};
                tryPlane(pts, u, dot(u, p), out);
                continue;
            }
            for (int k = j + 1; k < n; ++k) {
                const QVector<double> &r = pts.at(k);
                const double a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                const double c[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                const QVector<double> u {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
                tryPlane(pts, u, dot(u, p), out);
            }
        }
    return out;
}

} // namespace SmallHull

#endif
