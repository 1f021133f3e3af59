/*
 * Keeps the best solutions offered to it, along with the objective points that form their front.
 * addSolution() ranks an offer by feasibility, then penalties, then points; isDominated() edits
 * the front, and updateSolutions() deletes solutions left with no point on it. An accepted
 * solution belongs to the set, which deletes it once it is displaced, cleared or outlived; a
 * refused one stays with the caller.
 */
#include "optimalsolutions.h"

#include "problem/solution.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr double TOL = 1e-6;

// p dominates v: no worse in every coordinate, within the tolerance.
bool dominates(const QVector<double> &p, const QVector<double> &v)
{
    // Equal points dominate each other, so a duplicate is refused; (1, 2) even dominates (1,
    // 1.9999995). A NaN coordinate fails the negated test, so it neither dominates nor is
    // dominated.
    for (int d = 0; d < v.size(); ++d)
        if (!(p[d] - TOL <= v[d]))
            return false;
    return true;
}
} // namespace

OptimalSolutions::OptimalSolutions() = default;

OptimalSolutions::~OptimalSolutions()
{
    qDeleteAll(solutions);
}

QList<QVector<double> > OptimalSolutions::pointsOf(const Solution *s)
{
    QList<QVector<double> > out;
    const QList<QVector<double> > &Z = *s->getValue()->z();
    int L = 0;
    for (const QVector<double> &z : Z) {
        if (z.isEmpty())
            return out;
        L = qMax(L, z.size());
    }
    // Vectors (1, 2, 3) and (5) give L = 3 and the points (1, 5), (2, 5), (3, 5).
    for (int k = 0; k < L; ++k) {
        QVector<double> p(Z.size());
        for (int j = 0; j < Z.size(); ++j) {
            const QVector<double> &z = Z[j];
            const double x = z.size() == L ? z[k] : z[0];
            p[j] = std::isfinite(x) ? x : 1e12;
        }
        out.append(p);
    }
    return out;
}

// The lists keep their room, which an offer has reserved.
void OptimalSolutions::dropAll()
{
    qDeleteAll(solutions);
    solutions.clear();
    points.clear();
}

// Room for one more solution and `more` more points, made before the set
// changes: what follows in an offer then allocates nothing.
void OptimalSolutions::makeRoom(int more)
{
    // A list still shared with a copy would have to be reallocated at its next change, perhaps
    // after old solutions had been deleted; detaching now rules that out.
    solutions.detach();
    points.detach();
    solutions.reserve(solutions.size() + 1);
    points.reserve(points.size() + more);
}

// Whether one of the points pointsOf(s) gives is on the front, without
// making them.
bool OptimalSolutions::onFront(const Solution *s) const
{
    const QList<QVector<double> > &Z = *s->getValue()->z();
    int L = 0;
    for (const QVector<double> &z : Z) {
        if (z.isEmpty())
            return false;
        L = qMax(L, z.size());
    }
    for (int k = 0; k < L; ++k)
        for (const QVector<double> &q : points) {
            if (q.size() != Z.size())
                continue;
            bool same = true;
            for (int j = 0; j < Z.size() && same; ++j) {
                const QVector<double> &z = Z[j];
                const double x = z.size() == L ? z[k] : z[0];
                // The 1e12 substitution must match pointsOf(); otherwise a solution with an
                // infinite objective would not be found on the front and updateSolutions() would
                // delete it.
                same = std::fabs((std::isfinite(x) ? x : 1e12) - q[j]) <= TOL;
            }
            if (same)
                return true;
        }
    return false;
}

bool OptimalSolutions::addSolution(Solution *s)
{
    // Tested before the lock so that a closed set refuses without waiting, and again under it
    // because close() can come while this thread waits.
    if (closed.load() || !s)
        return false;
    std::unique_lock<std::recursive_mutex> locker(mutex);
    if (closed.load())
        return false;
    const Eval *e = s->getValue();
    const QList<QVector<double> > &Z = *e->z();
    int L = 0;
    for (const QVector<double> &z : Z) {
        if (z.isEmpty())
            return false;
        L = qMax(L, z.size());
    }
    if (!family && L > 1)
        return false;
    const QList<QVector<double> > pts = pointsOf(s);
    makeRoom(pts.size());

    if (solutions.isEmpty()) {
        // Called for its side effect: each point joins the front unless another point of s already
        // dominates it.
        for (const QVector<double> &p : pts)
            isDominated(p);
        solutions.append(s);
        return true;
    }

    // The first solution speaks for the whole set, since feasible and infeasible solutions are
    // never kept together.
    const Eval *f = solutions.first()->getValue();
    const bool fFeasible = !f->violated();
    const bool eFeasible = !e->violated();
    if (fFeasible && !eFeasible)
        return false;
    if (!fFeasible && eFeasible) {
        dropAll();
    } else if (!fFeasible && !eFeasible) {
        // The first penalty that differs decides. Against a held (0, 3), an offered (0, 2)
        // replaces the set and (0, 4) is refused; a tie throughout falls to the points below. An
        // entry the offer lacks counts as 1e12.
        for (int i = 0; i < f->size(); ++i) {
            const double fv = f->value(i);
            const double ev = i < e->size() ? e->value(i) : 1e12;
            if (std::fabs(fv - ev) > TOL) {
                if (fv < ev)
                    return false;
                dropAll();
                for (const QVector<double> &p : pts)
                    isDominated(p);
                solutions.append(s);
                locker.unlock();
                updateSolutions();
                return true;
            }
        }
    }

    // The loop has no early exit because each call may also insert its point; one undominated
    // point is enough to keep s.
    bool allDominated = true;
    for (const QVector<double> &p : pts)
        if (!isDominated(p))
            allDominated = false;
    if (allDominated)
        return false;
    // In single mode the newcomer replaces everything. dropAll() also removes the point
    // isDominated() has just inserted, so it is appended again.
    if (!family) {
        dropAll();
        if (!pts.isEmpty())
            points.append(pts.first());
    }
    solutions.append(s);
    // From here another thread may displace and delete s, so it must not be read after the unlock.
    locker.unlock();
    updateSolutions();
    return true;
}

// Not a pure query: an undominated v of matching size joins the front and the points it dominates
// leave. With (1, 4) and (3, 2) held, (2, 2) removes (3, 2) and is added.
bool OptimalSolutions::isDominated(QVector<double> v)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    points.detach();
    points.reserve(points.size() + 1);
    for (const QVector<double> &p : qAsConst(points)) {
        if (p.size() != v.size())
            return false;
        if (dominates(p, v))
            return true;
    }
    for (int i = points.size() - 1; i >= 0; --i)
        if (dominates(v, points[i]))
            points.removeAt(i);
    points.append(v);
    return false;
}

void OptimalSolutions::updateSolutions()
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    for (int i = 0; i < solutions.size();) {
        // The index advances only when a solution stays, as a removal moves the next one into its
        // place.
        if (onFront(solutions.at(i))) {
            ++i;
        } else {
            delete solutions.at(i);
            solutions.removeAt(i);
        }
    }
}

void OptimalSolutions::clear()
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    dropAll();
}

void OptimalSolutions::close()
{
    closed.store(true);
}

void OptimalSolutions::closeForMemory()
{
    // Set before closing, so a thread that sees the set closed by this call also sees the reason.
    outOfMemory.store(true);
    close();
}

void OptimalSolutions::open()
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    closed.store(false);
}

bool OptimalSolutions::claimStart()
{
    // Reading and setting the flag under one lock keeps two threads from both getting true;
    // clear() does not reset it.
    std::lock_guard<std::recursive_mutex> locker(mutex);
    const bool first = !started;
    started = true;
    return first;
}

void OptimalSolutions::markStartTaken()
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    taken = true;
}

bool OptimalSolutions::startTaken() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return taken;
}

void OptimalSolutions::setFamily(bool f)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    family = f;
}

bool OptimalSolutions::isFamily() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return family;
}

void OptimalSolutions::setName(const QString &n)
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    name = n;
}

QString OptimalSolutions::getName() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return name;
}

int OptimalSolutions::size() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return solutions.size();
}

int OptimalSolutions::nbPoints() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return points.size();
}

Solution *OptimalSolutions::lastSolution() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return solutions.isEmpty() ? nullptr : solutions.last();
}

Solution *OptimalSolutions::OSSolution(int i) const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return (i >= 0 && i < solutions.size()) ? solutions[i] : nullptr;
}

QString OptimalSolutions::graph(int i) const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    if (i < 0 || i >= solutions.size())
        return QString();
    if (!solutions[i]) {
        std::fputs("Unallocated solution\n", stderr);
        return QString();
    }
    return solutions[i]->getGraph();
}

QVector<QString> OptimalSolutions::graphs() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    QVector<QString> out;
    out.reserve(solutions.size());
    // A null entry gives a null string, which keeps the indices aligned with solutions.
    for (const Solution *s : solutions)
        out.append(s ? s->getGraph() : QString());
    return out;
}

QList<QVector<double> > OptimalSolutions::front() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    return QList<QVector<double> >(points.cbegin(), points.cend());
}

void OptimalSolutions::display() const
{
    std::lock_guard<std::recursive_mutex> locker(mutex);
    std::fprintf(stderr, "%d-----------Solutions-------------%s\n", int(solutions.size()),
                 name.toLocal8Bit().constData());
    for (const Solution *s : solutions)
        if (s)
            s->display();
    std::fflush(stderr);
}
