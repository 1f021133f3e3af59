#ifndef QVN_TEST_ANALYSISKIT_H
#define QVN_TEST_ANALYSISKIT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class Graph;
class Problem;

namespace AnalysisKit {

// A headless problem on `graph` with the keywords as invariants marked for
// the report (graph table), a trailing "*" marking one for vertex rows
// ("DEGREES*"); `connected` adds the constraint CONNECTED.
Problem *reportProblem(Graph *graph, const QStringList &keywords, bool connected);

// Writes the bytes to the file; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

QByteArray readFile(const QString &path);

} // namespace AnalysisKit

#endif
