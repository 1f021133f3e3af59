#ifndef QVN_MDS_H
#define QVN_MDS_H

#include <QVector>

class Graph;

// Lays out the best graph of a Graph so that drawn distances follow graph
// distances (multidimensional scaling by stress minimization), in 2 or 3
// dimensions, and writes the centred positions into the graph's vertex data.
// The work is done in the constructor. A graph of fewer than 2 vertices, one
// without an edge in its best graph, or a scale that is not a positive number
// keeps its positions.
class MDS
{
public:
    MDS(Graph *graph, double scale, int dim);
    ~MDS();

    bool load(Graph *graph);
    double unif01();
    void random_solution();
    void compute_distance();
    double stress() const;
    double kernel(double x) const { return 1.0 / x; }
    void compute_grad();
    void apply(double a);
    void backup();
    void restore();
    void backup1();
    void restore1();
    void std_local_search();
    void local_search();
    void stdpert(unsigned int k);
    void perturb(unsigned int k) { stdpert(k); }
    void vns();
    void optimize();
    bool isConnected() const { return connected; }
    void display() const;

    // Scaled graph distances and the greatest finite one, for checks.
    QVector<QVector<double> > getD() const { return D; }
    double getM() const { return M; }
    double getBestStress() const { return bestStress; }
    bool wasLaidOut() const { return laidOut; }

private:
    using Rows = QVector<QVector<double> >;

    unsigned int n;
    Rows D;
    Rows X;
    Rows B;
    Rows B1;
    Rows E;
    Rows G;
    unsigned int dim;
    double bestStress = 1e16;
    double M = 0;
    double tolerance = 1e-5;
    double initialStep = 0.05;
    unsigned int kmax = 0;
    unsigned int kmin = 1;
    Graph *graph;
    double scale;
    bool connected = false;
    bool laidOut = false;
};

#endif
