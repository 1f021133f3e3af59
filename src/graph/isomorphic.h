#ifndef QVN_ISOMORPHIC_H
#define QVN_ISOMORPHIC_H

#include <QString>
#include <QVector>

class Graph;

// Heuristic isomorphism test of two graphs given as graph strings. Orders,
// sizes and adjacency spectra are compared first; when they agree, a variable
// neighbourhood search looks for a bijection that gives the matrix of G1
// joined to G2 by that bijection the spectrum of G1 joined to itself by a
// perfect matching (G1's eigenvalues plus and minus 1). Finding one proves
// isomorphism; not finding one within the budget does not disprove it.
class Isomorphic
{
public:
    Isomorphic();
    ~Isomorphic();

    // A refused graph string leaves the graph as it was and returns false.
    bool setG1(QString s);
    bool setG2(QString s);

    // 1 isomorphic, 0 not found, -1 different orders or sizes.
    int isIsomorphic();

    double eval();
    void swap(int a, int b);
    void rotate3(int a, int b, int c);
    void rotate4(int a, int b, int c, int d);
    void perturb(int k);
    void bestbackup();
    void bestrestore();
    void display() const;

    int getEvaluations() const { return evaluations; }
    double getBestMisfit() const { return bestMisfit; }
    int getBudget() const { return budget; }

private:
    Q_DISABLE_COPY(Isomorphic)

    int order() const { return size / 2; }
    void link(int i, double value);
    void clearBlocks();

    Graph *G1;
    Graph *G2;
    QVector<QVector<double> > matrix;
    QVector<double> reference;
    QVector<int> bijection;
    QVector<int> bestBijection;
    int size = 0;
    int evaluations = 0;
    double bestMisfit = 0;
    int budget = 100000;
    double current = 0;
};

#endif
