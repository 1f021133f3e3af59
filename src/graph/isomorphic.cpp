/*
 * Both graphs live in one symmetric 2n x 2n matrix, G1 top left and G2 bottom right, with a
 * pairing of their vertices written as ones in the two off-diagonal blocks. isIsomorphic fills the
 * diagonal blocks and the target spectrum once; from then on moves change only the pairing, and
 * eval measures how far the eigenvalues are from the target. The bijection and the link cells
 * state the same pairing and must change together. The moves depend on size, which isIsomorphic
 * sets, and bestBijection holds the pairing that restarts begin from.
 */
#include "isomorphic.h"

#include "eig.h"
#include "graph.h"
#include "utils.h"

#include <QTime>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {
constexpr int QVN_COMBINED = 2 * QVN_MAX_NODES;
} // namespace

// The buffers are allocated once at the largest combined order; a run uses only their leading 2n
// rows and entries.
Isomorphic::Isomorphic()
    : G1(new Graph(QStringLiteral("G1"), false)),
      G2(new Graph(QStringLiteral("G2"), false)),
      matrix(QVN_COMBINED, QVector<double>(QVN_COMBINED, 0.0)),
      reference(QVN_COMBINED, 0.0),
      bijection(QVN_COMBINED, 0),
      bestBijection(QVN_COMBINED, 0)
{
}

Isomorphic::~Isomorphic()
{
    delete G1;
    delete G2;
}

bool Isomorphic::setG1(QString s)
{
    if (!G1->loadqvn(s, false))
        return false;
    G1->best_backup();
    return true;
}

bool Isomorphic::setG2(QString s)
{
    if (!G2->loadqvn(s, false))
        return false;
    G2->best_backup();
    return true;
}

// Eigenvalues are compared index by index, so the reference must be in the same decreasing order.
// Each call costs one decomposition of the whole combined matrix and counts against the budget.
double Isomorphic::eval()
{
    const Eig e(matrix, size, -1, false);
    ++evaluations;
    const QVector<double> values = e.eigvals();
    double misfit = 0;
    for (int i = 0; i < size; ++i)
        misfit += std::fabs(values[i] - reference[i]);
    return misfit;
}

// Sets the two off-diagonal cells between G1 vertex i and its partner.
void Isomorphic::link(int i, double value)
{
    const int n = order();
    const int p = n + bijection[i];
    matrix[i][p] = value;
    matrix[p][i] = value;
}

// The old links are cleared before the exchange because link finds its cells through bijection;
// afterwards they could no longer be located. Swapping the same pair again undoes the move.
void Isomorphic::swap(int a, int b)
{
    link(a, 0);
    link(b, 0);
    std::swap(bijection[a], bijection[b]);
    link(a, 1);
    link(b, 1);
}

// With c passed twice, the last two assignments both land on c and the second wins: partners 0, 1,
// 2 of a, b, c become 1, 2, 0.
void Isomorphic::rotate3(int a, int b, int c)
{
    rotate4(a, b, c, c);
}

// Each vertex takes the partner of the next one and d takes a's. Calling it with the arguments
// reversed restores the previous pairing, also when c equals d.
void Isomorphic::rotate4(int a, int b, int c, int d)
{
    link(a, 0);
    link(b, 0);
    link(c, 0);
    link(d, 0);
    const int first = bijection[a];
    bijection[a] = bijection[b];
    bijection[b] = bijection[c];
    bijection[c] = bijection[d];
    bijection[d] = first;
    link(a, 1);
    link(b, 1);
    link(c, 1);
    link(d, 1);
}

void Isomorphic::perturb(int k)
{
    const int n = order();
    if (n < 2)
        return;
    for (int t = 0; t < k; ++t) {
        const int a = qvn_qrand() % n;
        // Drawing from n - 1 values and mapping a hit on a to n - 1 gives a partner different from
        // a without redrawing: for n = 5 and a = 2, p is 0, 1 or 3, or 2 turned into 4.
        int p = qvn_qrand() % (n - 1);
        if (p == a)
            p = n - 1;
        swap(a, p);
    }
}

void Isomorphic::bestbackup()
{
    for (int i = 0; i < size; ++i)
        bestBijection[i] = bijection[i];
}

void Isomorphic::clearBlocks()
{
    const int n = order();
    for (int i = 0; i < n; ++i)
        for (int p = n; p < size; ++p) {
            matrix[i][p] = 0;
            matrix[p][i] = 0;
        }
}

void Isomorphic::bestrestore()
{
    for (int i = 0; i < size; ++i)
        bijection[i] = bestBijection[i];
    // The overwritten bijection no longer tells where the old links were, so both blocks are wiped
    // whole before the saved links are set.
    clearBlocks();
    for (int i = 0; i < order(); ++i)
        link(i, 1);
}

void Isomorphic::display() const
{
    for (int r = 0; r < size; ++r) {
        std::fprintf(stderr, "[%d] ", bijection[r]);
        for (int c = 0; c < size; ++c)
            std::fprintf(stderr, "%g ", matrix[r][c]);
        std::fputs("\n", stderr);
    }
}

int Isomorphic::isIsomorphic()
{
    evaluations = 0;
    const int n = G1->getNbNodes();
    if (n != G2->getNbNodes() || G1->getNbEdges() != G2->getNbEdges())
        return -1;
    // Fewer than 2 vertices of equal size: nothing to search (and no partner to draw).
    if (n < 2)
        return 1;

    // The seed is the millisecond part of the time, 0 to 999, so a search that ends without a
    // match may go differently on another run.
    qvn_srand(quint64(QTime::currentTime().msec()));
    size = 2 * n;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            matrix[i][j] = 0;

    const auto putTopLeft = [this, n](const Graph *g) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                matrix[i][j] = g->edge(i, j) ? 1 : 0;
    };
    // G2 goes first so that G1 is left in the top-left block, where the combined matrix needs it.
    putTopLeft(G2);
    const Eig spectrum2(matrix, n);
    putTopLeft(G1);
    const Eig spectrum1(matrix, n);
    const QVector<double> s1 = spectrum1.eigvals(), s2 = spectrum2.eigvals();
    if (!spectrum1.succeeded() || !spectrum2.succeeded())
        return 0;
    // A differing spectrum rules out isomorphism, yet it shares the answer 0 with a failed
    // decomposition and an unsuccessful search.
    for (int i = 0; i < n; ++i)
        if (std::fabs(s1[i] - s2[i]) > 1e-6)
            return 0;

    // A triangle has eigenvalues 2, -1, -1, which give 3, 1, 0, -2, 0, -2 here and 3, 1, 0, 0, -2,
    // -2 once sorted. The tolerance in the sort leaves nearly equal neighbours alone.
    for (int k = 0; k < n; ++k) {
        reference[2 * k] = s1[k] + 1;
        reference[2 * k + 1] = s1[k] - 1;
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int k = 0; k + 1 < size; ++k)
            if (reference[k + 1] > reference[k] + 1e-6) {
                std::swap(reference[k], reference[k + 1]);
                swapped = true;
            }
    }

    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            matrix[n + i][n + j] = G2->edge(i, j) ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        bijection[i] = i;
        link(i, 1);
    }

    bestMisfit = eval();
    bestbackup();
    // The starting evaluation is not charged to the search budget.
    evaluations = 0;
    // The identity already fits: no move could improve on it, so searching
    // would only spend the whole budget before answering 1.
    if (bestMisfit <= 1e-6)
        return 1;

    // r counts rounds since the last improvement of the best misfit, and the search gives up after
    // ten without one. Within a round, k random swaps disturb the best pairing, from 0 up to 9; an
    // improvement sets k back to 0.
    int r = 0;
    while (evaluations < budget) {
        ++r;
        int k = 0;
        for (;;) {
            bestrestore();
            perturb(k);
            current = eval();

            // One move tried: kept when it lowers the misfit, else undone.
            bool stop = false;
            // The move is already in the matrix when this runs, and the caller must undo it on
            // false. The margin of 1e-6 keeps rounding noise from passing as progress, which could
            // make passes repeat endlessly.
            const auto keep = [&](char letter) {
                const double v = eval();
                if (!(v < current - 1e-6))
                    return false;
                current = v;
                if (v < bestMisfit - 1e-6) {
                    bestMisfit = v;
                    bestbackup();
                    std::fprintf(stderr, "%c %g\n", letter, v);
                    if (v < 1e-6) {
                        stop = true;
                    } else {
                        r = 0;
                        k = 0;
                    }
                }
                return true;
            };

            // Passes over one neighbourhood while a pass keeps a move; a pass
            // begins only within the budget, and an exhausted budget skips the
            // remaining neighbourhoods.
            bool budgetLeft = true;
            // The budget is not checked inside a pass, so evaluations can end above it: a full
            // pass of 4-cycles at n = 10 takes 10 * 9 * 8 * 8 = 5760.
            const auto descend = [&](const std::function<bool()> &pass) {
                while (budgetLeft && !stop) {
                    if (evaluations >= budget) {
                        budgetLeft = false;
                        return;
                    }
                    if (!pass())
                        return;
                }
            };
            // A kept swap takes effect at once, and the pass goes on from the changed pairing.
            descend([&] {
                bool moved = false;
                for (int i = 0; i < n && !stop; ++i)
                    for (int j = i + 1; j < n && !stop; ++j) {
                        swap(i, j);
                        if (keep('d'))
                            moved = true;
                        else
                            swap(i, j);
                    }
                return moved;
            });
            // Ordered triples cover both directions of rotation; each cycle comes up three times,
            // once per starting vertex.
            descend([&] {
                bool moved = false;
                for (int i = 0; i < n && !stop; ++i)
                    for (int j = 0; j < n && !stop; ++j)
                        for (int m = 0; m < n && !stop && j != i; ++m) {
                            if (m == i || m == j)
                                continue;
                            rotate3(i, j, m);
                            if (keep('t'))
                                moved = true;
                            else
                                rotate3(m, j, i);
                        }
                return moved;
            });
            // Double swaps: the outer swap stays only with an inner one that pays.
            descend([&] {
                bool moved = false;
                for (int r0 = 0; r0 < n && !stop; ++r0)
                    for (int l = r0 + 1; l < n && !stop; ++l) {
                        // This swap is not evaluated alone: current still holds the misfit from
                        // before it, so the first inner swap kept must make the two together pay.
                        swap(r0, l);
                        bool inner = false;
                        for (int m = 0; m < n && !stop; ++m)
                            for (int u = 0; u < n && !stop && m != r0 && m != l; ++u) {
                                if (u == r0 || u == l || u == m)
                                    continue;
                                swap(m, u);
                                if (keep('w'))
                                    inner = true;
                                else
                                    swap(m, u);
                            }
                        if (inner)
                            moved = true;
                        else if (!stop)
                            swap(r0, l);
                    }
                return moved;
            });
            // 4-cycles (q may equal m, which makes a 3-cycle).
            descend([&] {
                bool moved = false;
                for (int i = 0; i < n && !stop; ++i)
                    for (int j = 0; j < n && !stop; ++j)
                        for (int m = 0; m < n && !stop && j != i; ++m)
                            for (int q = 0; q < n && !stop && m != i && m != j; ++q) {
                                if (q == i || q == j)
                                    continue;
                                rotate4(i, j, m, q);
                                if (keep('q'))
                                    moved = true;
                                else
                                    rotate4(q, m, j, i);
                            }
                return moved;
            });
            if (stop)
                return 1;

            ++k;
            if (k >= 10 || evaluations >= budget)
                break;
        }
        if (r > 9)
            break;
    }

    // The working pairing may be a worse local optimum, so the best one is put back before the
    // links are checked. Each row should have exactly one link into the other graph; another count
    // is only reported and does not alter the answer.
    bestrestore();
    for (int k = 0; k < n; ++k) {
        int right = 0, left = 0;
        for (int c = n; c < size; ++c)
            right += matrix[k][c] != 0 ? 1 : 0;
        for (int c = 0; c < n; ++c)
            left += matrix[n + k][c] != 0 ? 1 : 0;
        if (right != 1)
            std::fputs("ERR\n", stderr);
        if (left != 1)
            std::fputs("ERR\n", stderr);
    }
    std::fprintf(stderr, "%g loc\n", current);
    return std::fabs(bestMisfit) <= 1e-6 ? 1 : 0;
}
