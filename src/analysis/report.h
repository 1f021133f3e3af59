#ifndef QVN_REPORT_H
#define QVN_REPORT_H

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>

class BuildCalculus;
class ConjectureWidget;
class PrintRun;
class Problem;
class QCheckBox;
class QPushButton;
class QTextDocument;
class QTextEdit;

// The printable report: built-in documentation, technical limits, the current
// problem and the conjectures of both tables, in a fixed order, by the
// sections the researcher checks. The document is rebuilt from scratch on
// every click of a box or of "Refresh" and may be edited before printing.
// Texts that come from the researcher or the tables go in as plain text.
// Each rebuild writes a new document away from the view, which takes it whole
// and lays it out in one pass: a conjecture list of a hundred thousand lines
// written into the view was laid out paragraph after paragraph as it went
// in, and past 2^23 pixels never ended. A list too tall for Qt's text view
// (about 80,000 wrapped relations) is cut, and the report says so. GUI
// thread only.
class Report : public QDialog
{
    Q_OBJECT
public:
    enum Section {
        Introduction, Technical, ProblemDefinition, Invariants, Values, Vectors, Matrices, Families,
        Operators, Constraints, CurrentProblem, GraphConjectures, VertexConjectures, References, SECTIONS
    };

    Report(Problem *problem, BuildCalculus *calculus, ConjectureWidget *graphConjectures,
           ConjectureWidget *vertexConjectures);
    ~Report() override;

    // What the tests read and click.
    QCheckBox *box(Section s) const { return boxes[s]; }
    QTextEdit *textView() const { return text; }
    QPushButton *printButton() const { return print; }
    QPushButton *refreshButton() const { return refresh; }
    QPushButton *quitButton() const { return quit; }
    int rebuilds() const { return rebuildCount; }
    // How tall, at most, the relations of both conjecture sections may be laid out.
    void setConjectureHeightLimit(qreal pixels) { heightLimit = pixels; }
    // The print running in slices, if any.
    PrintRun *printRun() const;

public slots:
    void slot_print();
    void slot_update();

signals:
    // A log line: where a print went, or how far a cancelled one got.
    void signal_console(QString text, bool debug, int level, QColor colour);

private:
    Q_DISABLE_COPY(Report)

    enum Style { Title, Chapter, TechnicalHeading, SectionHeading, Subsection, LargePlain, Body, Notice };

    bool checked(Section s) const;
    // Appends the text as new paragraphs in the style, never read as HTML.
    void write(Style style, const QString &text);
    void insertHtml(const QString &html);
    // Writes the relations while their height stays within the limit, and
    // says so when some are left out.
    void writeConjectures(const QString &heading, ConjectureWidget *source);
    static QTextCharFormat charFormat(Style style);

    QTextEdit *text;
    QTextDocument *document = nullptr; // the one being written
    QTextCharFormat lastFormat;
    QPushButton *print;
    QPushButton *quit;
    QPushButton *refresh;
    BuildCalculus *calculus;
    Problem *problem;
    QCheckBox *boxes[SECTIONS];
    ConjectureWidget *graphConjectures;
    ConjectureWidget *vertexConjectures;
    int rebuildCount = 0;
    // One print at a time; it ends on its own.
    QPointer<PrintRun> printing;
    // The print is still copying the text shown.
    bool copying = false;
    // Qt's text view draws nothing more than 2^23 pixels down, its layout in
    // steps never ends past there, and its layout in one pass never ended on
    // a document 26 million pixels tall: the relations stay above that line.
    qreal heightLimit = 8e6;
    qreal conjectureHeight = 0;
};

#endif
