#ifndef QVN_MDS_H
#define QVN_MDS_H

#include <QVector>

#include <vector>

class Graph;

// Lays out the best graph of a Graph so that drawn distances follow graph
// distances (multidimensional scaling by stress minimization), in 2 or 3
// dimensions, and writes the centred positions into the graph's vertex data.
// Made whole, the work is done in the constructor; made InSteps, step() does
// it a bounded piece at a time, so that the window can answer between pieces
// (both take the same steps and draw the same random numbers). A graph
// without an edge in its best graph is placed on a circle of diameter
// `scale`; one of fewer than 2 vertices, or a scale that is not a positive
// number, keeps its positions.
class MDS
{
public:
    MDS(Graph *graph, double scale, int dim);
    enum Stepwise { InSteps };
    MDS(Graph *graph, double scale, int dim, Stepwise);
    ~MDS();

    // Goes on for at most `work` units (one descent step, or the end of a
    // pass: each some n^2 x dim operations) and writes the positions when
    // the layout ends; false once it has ended.
    bool step(int work);
    bool finished() const { return phase == Phase::Finished; }
    // Passes of descent and perturbation done, of `passes` at most; units of
    // work done so far.
    int passesDone() const { return pass; }
    qint64 workDone() const { return work; }
    static constexpr int passes = 10;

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
    QVector<QVector<double> > getD() const;
    double getM() const { return M; }
    double getBestStress() const { return bestStress; }
    bool wasLaidOut() const { return laidOut; }

private:
    enum class Phase { Finished, Descent };

    void prepare();
    void beginSearch();
    void beginDescent();
    bool descend();
    bool endPass();
    void finish();
    void writeBack();

    // Row-major n x n and n x dim arrays: every descent step reads them all.
    std::vector<double> D;
    std::vector<double> W; // kernel(D), made once
    std::vector<double> X;
    std::vector<double> B;
    std::vector<double> B1;
    std::vector<double> E;
    std::vector<double> G;
    unsigned int n;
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

    // Where a layout in steps stands: the search's pass, perturbation size
    // and stress, and the running descent's step, stress and successes.
    Phase phase = Phase::Finished;
    int pass = 0;
    unsigned int k = 1;
    double current = 0;
    double stepSize = 0;
    double previous = 0;
    int successes = 0;
    qint64 work = 0;
};

#endif
