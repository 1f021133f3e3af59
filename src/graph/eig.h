#ifndef QVN_EIG_H
#define QVN_EIG_H

#include <QVector>

#include <atomic>

// Eigenvalues and eigenvectors of a real symmetric matrix by the classical
// Jacobi method (one rotation at a time on the largest off-diagonal entry).
// The work is done in the constructor; the eigenvalues come in decreasing
// order and column c of the eigenvector matrix belongs to eigenvalue c.
//
// Input holding NaN or infinity, a matrix smaller than n x n, a rotation that
// overflows, and a matrix that does not reach the stop test within the
// rotation cap are reported through succeeded(); the results are then still
// sized n but not to be used. So is a decomposition given up because `stop`
// was set, which is looked at every few hundred rotations: a large matrix
// takes seconds.
class Eig
{
public:
    // maxRotations < 0 takes rotationCap(n). Without vectors only the
    // eigenvalues are computed (the same values, bit for bit) and the
    // eigenvector matrix stays empty. The rotations stop once no
    // off-diagonal entry reaches tolerance.
    Eig(QVector<QVector<double> > matrix, int n, int maxRotations = -1, bool withVectors = true,
        const std::atomic<bool> *stop = nullptr, double tolerance = 1e-6);
    ~Eig();

    QVector<double> eigvals() const { return eigenvalues; }
    double eigval(int i) const;
    QVector<QVector<double> > eigvecs() const { return eigenvectors; }
    QVector<double> eigvec(int i) const;

    bool succeeded() const { return success; }
    // With vectors: the Frobenius norm of the off-diagonal part that the stop
    // test left, by which the decomposition misses the matrix.
    double residual() const { return leftOver; }
    int getRotations() const { return rotations; }

    // Rotations allowed before giving up; the stop test normally ends far sooner.
    static int rotationCap(int n);

private:
    QVector<double> eigenvalues;
    QVector<QVector<double> > eigenvectors;
    int order;
    bool success = true;
    int rotations = 0;
    double leftOver = 0.0;
};

#endif
