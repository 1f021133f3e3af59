#include "analysis/report.h"

#include "analysis/conjecturewidget.h"
#include "analysis/reporttexts.h"
#include "common/buildinfo.h"
#include "common/dialogseam.h"
#include "common/pageplan.h"
#include "common/printjob.h"
#include "common/printrun.h"
#include "common/textprinter.h"
#include "graph/graph.h"
#include "graph/utils.h"
#include "items/buildcalculus.h"
#include "problem/problem.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

// The resource file sits in a static library: its registration must be pulled in by hand.
static void initReportResources()
{
    Q_INIT_RESOURCE(images);
}

namespace {
// The search runs at most this many optimizer threads.
constexpr int MAX_THREADS = 16;

struct BoxPlace {
    const char *label;
    int row;
    int column;
};

const BoxPlace PLACES[Report::SECTIONS] = {
    {"Introduction to QVN", 0, 0}, {"Technical information", 1, 1}, {"Problem definition", 2, 0},
    {"Invariants", 3, 1},          {"Values", 4, 2},                {"Vectors", 5, 2},
    {"Matrices", 6, 2},            {"Families", 7, 2},              {"Operators", 8, 1},
    {"Constraints", 9, 1},         {"Current problem", 10, 0},      {"Graph conjectures", 11, 0},
    {"Vertex conjectures", 12, 0}, {"References", 13, 0},
};

struct Governs {
    Report::Section governor;
    QVector<Report::Section> followers;
};

const QVector<Governs> &governing()
{
    static const QVector<Governs> table = {
        {Report::Introduction, {Report::Technical}},
        {Report::ProblemDefinition,
         {Report::Values, Report::Vectors, Report::Matrices, Report::Families, Report::Invariants, Report::Operators,
          Report::Constraints}},
        {Report::Invariants, {Report::Values, Report::Vectors, Report::Matrices, Report::Families}},
    };
    return table;
}

struct SubsectionKey {
    Report::Section box;
    const char *key;
};

const SubsectionKey SUBSECTIONS[] = {
    {Report::Values, "InvariantsVal"},
    {Report::Vectors, "InvariantsVec"},
    {Report::Matrices, "InvariantsMat"},
    {Report::Families, "InvariantsFam"},
};
// What a paragraph of one style takes in the report's text width, measured
// without laying it out.
class TextMeasure
{
public:
    TextMeasure(const QTextCharFormat &format, const QFont &defaultFont, qreal width)
        : metrics(format.font().resolve(defaultFont)), width(width)
    {
        for (int c = 0; c < 256; ++c)
            advance[c] = metrics.horizontalAdvance(QChar(c));
        // A line as the document lays it out, a little taller than the font's
        // line spacing.
        QTextDocument probe;
        probe.setDefaultFont(defaultFont);
        probe.setTextWidth(width);
        QTextCursor(&probe).insertText(QStringLiteral("0"), format);
        lineHeight = qMax(metrics.lineSpacing(),
                          probe.documentLayout()->blockBoundingRect(probe.firstBlock()).height());
    }

    // At least the height of the paragraph: its words wrapped as the layout
    // wraps them, on a line a little narrower, as kerning and rounding could
    // move a break, and with a line's last space counted in.
    qreal heightBound(const QStringRef &paragraph) const
    {
        const qreal room = 0.97 * width;
        int lines = 1;
        qreal line = 0;
        qreal word = 0;
        const auto place = [&] {
            if (line > 0 && line + word > room) {
                ++lines;
                line = 0;
            }
            line += word;
            word = 0;
        };
        for (const QChar c : paragraph) {
            const qreal a = c.unicode() < 256 ? advance[c.unicode()] : metrics.horizontalAdvance(c);
            if (c == QLatin1Char(' ')) {
                place();
                line += a;
            } else {
                word += a;
            }
        }
        place();
        return lines * lineHeight;
    }

private:
    QFontMetricsF metrics;
    qreal width;
    qreal advance[256];
    qreal lineHeight = 0;
};
} // namespace

Report::Report(Problem *problem, BuildCalculus *calculus, ConjectureWidget *graphConjectures,
               ConjectureWidget *vertexConjectures)
    : text(new QTextEdit(this)), print(new QPushButton(tr("Print"), this)), quit(new QPushButton(tr("Quit"), this)),
      refresh(new QPushButton(tr("Refresh"), this)), calculus(calculus), problem(problem),
      graphConjectures(graphConjectures), vertexConjectures(vertexConjectures)
{
    QVN_ASSERT_GUI_THREAD();
    initReportResources();
    setWindowTitle(tr("QVN-III Report"));
    setModal(false);

    auto *panel = new QWidget(this);
    auto *panelLayout = new QGridLayout(panel);
    for (int s = 0; s < SECTIONS; ++s) {
        boxes[s] = new QCheckBox(tr(PLACES[s].label), panel);
        panelLayout->addWidget(boxes[s], PLACES[s].row, PLACES[s].column, 1, 3, Qt::AlignLeft);
    }

    text->setMinimumWidth(610);
    text->setMinimumHeight(400);
    text->setLineWrapMode(QTextEdit::FixedPixelWidth);
    text->setLineWrapColumnOrWidth(600);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->setAlignment(Qt::AlignJustify);
    text->setReadOnly(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(panel, 0, 0, 2, 1);
    layout->addWidget(print, 0, 1);
    layout->addWidget(refresh, 0, 2);
    layout->addWidget(quit, 0, 3);
    layout->addWidget(text, 1, 1, 1, 3);

    connect(quit, &QPushButton::clicked, this, &QWidget::hide);
    connect(refresh, &QPushButton::clicked, this, &Report::slot_update);
    connect(print, &QPushButton::clicked, this, &Report::slot_print);
    // A governing box sets the boxes below it before the document is rebuilt.
    for (const Governs &g : governing())
        for (Section f : g.followers)
            connect(boxes[g.governor], &QCheckBox::clicked, boxes[f], &QCheckBox::setChecked);
    for (QCheckBox *b : boxes)
        connect(b, &QCheckBox::clicked, this, &Report::slot_update);
}

Report::~Report() = default;

bool Report::checked(Section s) const
{
    return boxes[s]->isChecked();
}

QTextCharFormat Report::charFormat(Style style)
{
    struct Look {
        int size;
        bool bold;
        bool italic;
        Qt::GlobalColor colour;
    };
    static const Look LOOKS[] = {
        {36, true, false, Qt::black}, {24, true, false, Qt::black}, {18, true, false, Qt::black},
        {18, true, true, Qt::black},  {16, true, true, Qt::blue},   {24, false, false, Qt::black},
        {12, false, false, Qt::black}, {12, true, false, Qt::blue},
    };
    const Look &look = LOOKS[style];
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("Times"));
    format.setFontPointSize(look.size);
    format.setFontWeight(look.bold ? 75 : 50);
    format.setFontItalic(look.italic);
    format.setForeground(QColor(look.colour));
    return format;
}

void Report::write(Style style, const QString &paragraph)
{
    const QTextCharFormat format = charFormat(style);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignJustify);

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (document->isEmpty()) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(format);
    } else {
        cursor.insertBlock(block, format);
    }
    cursor.insertText(paragraph, format);
    lastFormat = format;
}

void Report::insertHtml(const QString &html)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(html);
}

void Report::writeConjectures(const QString &heading, ConjectureWidget *source)
{
    write(Chapter, heading);
    const QString list = source ? source->getConjectures() : QString();
    // Relations of a table no longer shown say which one, before any of them.
    const QString earlier = source ? source->getEarlierTable() : QString();
    if (!earlier.isEmpty())
        write(Notice, earlier + QLatin1Char('\n'));
    // Each relation is a paragraph of body text followed by a line feed.
    const int total = list.count(QLatin1Char('\n'));
    int kept = 0;
    int end = 0;
    if (total > 0) {
        const TextMeasure measure(charFormat(Body), document->defaultFont(), text->lineWrapColumnOrWidth());
        for (; kept < total; ++kept) {
            const int next = list.indexOf(QLatin1Char('\n'), end);
            const qreal height = measure.heightBound(list.midRef(end, next - end));
            if (conjectureHeight + height > heightLimit)
                break;
            conjectureHeight += height;
            end = next + 1;
        }
    }
    if (kept == total) {
        write(Body, list);
        return;
    }
    // A list after this one would be cut at once.
    conjectureHeight = heightLimit;
    // The note takes the place of the list's last line feed.
    if (kept > 0)
        write(Body, list.left(end - 1));
    write(Notice, QStringLiteral("The report lists the first %1 of these %2 relations, as many as its text can "
                                 "show; the Relations window lists them all.\n")
                      .arg(kept)
                      .arg(total));
}

void Report::slot_update()
{
    QVN_ASSERT_GUI_THREAD();
    ++rebuildCount;
    conjectureHeight = 0;
    QTextDocument *shown = text->document();
    document = new QTextDocument(this);
    document->setDefaultFont(shown->defaultFont());
    // The rebuild is no edit to undo.
    document->setUndoRedoEnabled(false);
    write(Title, QStringLiteral("Quelvan-III Documentation\n"));
    if (checked(Introduction)) {
        write(Chapter, QStringLiteral("Overview of QVN\n"));
        write(Body, ReportTexts::overview());
        write(Notice, ReportTexts::videosNotice());
        write(Notice, QStringLiteral("\n"));
    }
    if (checked(Technical)) {
        write(TechnicalHeading, QStringLiteral("Technical information on the current version\n"));
        write(Body, QStringLiteral("This is Quelvan-III\n"));
        write(Body, QStringLiteral("Version ") + qvnVersionText());
        write(Body, QStringLiteral("Compiled for ") + QString::number(QVN_MAX_NODES) + QStringLiteral(" vertices."));
        write(Body, QStringLiteral("Support for threads enabled up to ") + QString::number(MAX_THREADS)
                        + QStringLiteral(" threads"));
        write(Body, QStringLiteral("\n"));
    }
    if (checked(ProblemDefinition)) {
        write(Chapter, QStringLiteral("\nProblem definition\n"));
        write(Body, ReportTexts::problemHelp());
        write(Body, QString());
        insertHtml(QStringLiteral("<img align=center width=500 src=\":/src/images/print_screen_problem.png\"><br>"));
    }
    if (checked(Invariants)) {
        write(SectionHeading, QStringLiteral("Invariants\n"));
        for (const QString &p : ReportTexts::invariantsIntro())
            write(Body, p);
    }
    for (const SubsectionKey &sub : SUBSECTIONS) {
        if (!checked(sub.box))
            continue;
        write(Subsection, boxes[sub.box]->text());
        write(Body, calculus ? calculus->Documentation(QLatin1String(sub.key)) : QString());
    }
    if (checked(Operators)) {
        write(SectionHeading, QStringLiteral("Operators\n"));
        write(Body, calculus ? calculus->Documentation(QStringLiteral("Operators")) : QString());
    }
    if (checked(Constraints)) {
        write(SectionHeading, QStringLiteral("Constraints\n"));
        write(Body, calculus ? calculus->Documentation(QStringLiteral("Constraints")) : QString());
    }
    if (checked(CurrentProblem)) {
        write(Chapter, QStringLiteral("Current problem\n"));
        if (problem && !problem->userTitle().isEmpty())
            write(LargePlain, problem->userTitle() + QLatin1Char('\n'));
        write(Body, (problem ? problem->userDescription() : QString()) + QLatin1Char('\n'));
        write(LargePlain, QStringLiteral("QVN problem description\n"));
        write(Body, problem ? problem->algDefinition() : QString());
    }
    if (checked(GraphConjectures))
        writeConjectures(QStringLiteral("Graph conjectures\n"), graphConjectures);
    if (checked(VertexConjectures))
        writeConjectures(QStringLiteral("Vertex conjectures\n"), vertexConjectures);
    if (checked(References)) {
        write(Chapter, QStringLiteral("References\n"));
        write(Body, QString());
        insertHtml(ReportTexts::referencesHtml());
    }
    document->setUndoRedoEnabled(true);
    // A print still copying the text shown keeps it until it ends.
    if (printing && copying)
        shown->setParent(printing);
    // The view deletes the document it made itself; those made here go here.
    const bool ours = shown->parent() == this;
    text->setDocument(document);
    // The whole layout in one pass from the top, which takes time in
    // proportion to the lines: the view's own layout in steps, or from a
    // point far down, does not end once a document passes 2^23 pixels.
    document->size();
    // Typing goes on in the style of the last paragraph written.
    text->setCurrentCharFormat(lastFormat);
    document = nullptr;
    if (ours)
        delete shown;
}

PrintRun *Report::printRun() const
{
    return printing;
}

// The document as it stands when the dialog is accepted, edits included, is
// printed page by page in slices while the window answers.
void Report::slot_print()
{
    QVN_ASSERT_GUI_THREAD();
    if (printing) {
        emit signal_console(tr("A print of the report is still running."), false, 0, Qt::red);
        return;
    }
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    if (!DialogSeam::print(nullptr, printer.get()) || PrintJob::refused(this, *printer))
        return;
    std::unique_ptr<TextPrinter> pages(new TextPrinter(*text->document()));
    pages->setPlan(PagePlan::of(*printer));
    // The text is copied in the first pieces of the print, unchanged: no
    // edits meanwhile, and a rebuild leaves it to the print.
    const bool wasReadOnly = text->isReadOnly();
    copying = true;
    text->setReadOnly(true);
    const auto copied = [this, wasReadOnly] {
        if (copying)
            text->setReadOnly(wasReadOnly);
        copying = false;
    };
    pages->setOnTaken(copied);
    printing = new PrintRun(this, std::move(printer), std::move(pages), tr("Printing the report..."));
    connect(printing, &PrintRun::signal_ended, this, [this, copied] {
        copied();
        const QString line = printing->endLine(tr("Report"));
        if (!line.isEmpty())
            emit signal_console(line, false, 0, Qt::blue);
        printing->deleteLater();
        printing = nullptr;
    });
    connect(printing, &PrintRun::signal_unnoted, this, [this](const QString &line) { emit signal_console(line, false, 0, Qt::red); });
    printing->start();
}
