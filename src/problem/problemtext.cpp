/*
 * Turns a problem into tab-separated text records and back again. saveString builds the text,
 * which save and writeAutosave put into files; open and autoload fetch bytes and pass them through
 * openBytes to openString. There readText fills a fresh board, adopt moves its items into this
 * one, and deselecting and computing follow once the links are in place. A read that fails stops
 * before adopt, so this board keeps its items. lastReadFailure carries the reason from readError
 * to open, which shows it. clone uses the same two conversions without a file.
 */
#include "problem.h"

#include "common/cappedread.h"
#include "common/dialogseam.h"
#include "common/safewrite.h"
#include "common/textfile.h"
#include "common/writefailure.h"
#include "constraintgroupor.h"
#include "graph/graph.h"
#include "items/buildcalculus.h"
#include "items/calculus.h"
#include "items/calculusdisplay.h"
#include "items/infoedge.h"
#include "items/infonode.h"
#include "items/invconstant.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// Stands between records in place of a newline, so a newline inside the description does not end a
// record.
const QString SEPARATOR = QStringLiteral("<NEW>");

void writeStderr(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Latin-1 text of a file up to its first NUL byte.
QString latin1Text(QByteArray data)
{
    // A NUL in the first position counts as a hit too and leaves an empty text.
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromLatin1(data);
}

// A position that is not a finite number reads as 0.
double coordinate(const QString &field)
{
    const double v = field.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

// Writes the whole text or leaves the previous file as it was.
bool writeLatin1(const QString &fileName, const QString &text, QString *why = nullptr)
{
    return SafeWrite::write(fileName, text.toLatin1(), why);
}
} // namespace

// An argument read from a record, joined once every record is read, so an
// item may use one placed after it in the invariant and operator list.
struct Problem::PendingLink {
    Calculus *item;
    // Argument slot 1 to 4, which selects link1 to link4.
    int slot;
    // Index into the invariant and operator list. It is known not to be negative when stored; the
    // upper bound is tested when the link is made.
    int position;
    // Kept together with `constant` for the error message, since the record itself is gone when
    // the links are made.
    QString keyword;
    bool constant;
};

QString Problem::saveString()
{
    // The reader takes argument fields as positions in this list and OR members as positions in
    // the constraint list. Both are therefore numbered afresh, each from 0, before any record is
    // built.
    for (int i = 0; i < invariants.size(); ++i)
        invariants[i]->setSaveIndex(i);
    for (int i = 0; i < constraints.size(); ++i)
        constraints[i]->setSaveIndex(i);
    QString text;
    for (Calculus *c : allItems())
        text += c->getCaractToSave();
    // Must run before the DESC record is added, so that newlines in the title and description stay
    // as they are.
    text.replace(QLatin1Char('\n'), SEPARATOR);
    text += QStringLiteral("DESC\t") + title + QLatin1Char('\t') + description;
    return text;
}

void Problem::readError(const QString &console, const QString &stderrText)
{
    // Keeps the first message of a read; openString empties the field before it starts. Later
    // errors still reach the console and the error stream.
    if (lastReadFailure.isEmpty())
        lastReadFailure = console;
    emit signal_console(console, false, 0, QColor(Qt::red));
    writeStderr(stderrText);
}

// Reads the records into `t`, a fresh board; false on the first error, with
// its message. `t` then holds whatever was read and is thrown away.
bool Problem::readText(Problem *t, const QString &text, bool *hasDescription)
{
    const QString missing = QStringLiteral("Critical error, missing argument");
    const QStringList records = text.split(SEPARATOR);
    BuildCalculus registry;
    QVector<PendingLink> pending;
    // Returns false so that a caller can report and give up in one statement. The star marks an
    // error in a CONSTANT record.
    auto wrongArgument = [this](const QString &keyword, bool constant) {
        const QString message = (constant ? QStringLiteral("*") : QString())
                                + QStringLiteral("Critical error, wrong argument for ") + keyword;
        readError(message, message);
        return false;
    };
    // Fields 9 to 12 of a record: argument positions, checked against the
    // whole list once every record is read.
    auto readArguments = [&](Calculus *item, const QStringList &f, const QString &keyword, bool constant) {
        if (f.size() < 12)
            return wrongArgument(keyword, constant);
        for (int k = 1; k <= 4; ++k) {
            // Slot k lies in f[7 + k], so slots 1 to 4 use f[8] to f[11]. NULL leaves the slot
            // without a link.
            const QString field = f[7 + k];
            if (field == QLatin1String("NULL"))
                continue;
            bool ok = false;
            const int position = field.toInt(&ok, 10);
            if (!ok || position < 0)
                return wrongArgument(keyword, constant);
            // Only the position is stored, as the item it refers to may not have been read yet.
            pending.append({item, k, position, keyword, constant});
        }
        return true;
    };

    *hasDescription = false;
    for (const QString &record : records) {
        const QStringList f = record.split(QLatin1Char('\t'));
        const QString keyword = f[0];
        if (keyword == QLatin1String("DESC")) {
            t->title = cleanField(f.value(1));
            // Splitting also cut the description at its own tabs, so the pieces are joined again:
            // the fields DESC, T, a, b give the title T and the description a, tab, b.
            t->description = f.mid(2).join(QLatin1Char('\t'));
            *hasDescription = true;
            // The description closes the text; records after it are not read.
            break;
        }
        // Sizes are tried in rising order, so the dots on the error stream equal the number of
        // fields found: a record with 4 fields first fails at 5 and prints 4 dots. Past this loop
        // f[0] to f[8] exist, while later fields need their own size test. An empty record has one
        // empty field and fails here as well.
        for (int field = 2; field <= 9; ++field)
            if (f.size() < field) {
                readError(missing + QLatin1Char('.'), missing + QString(field - 1, QLatin1Char('.')));
                return false;
            }
        const QString given = f[1];
        const bool report = f[2] == QLatin1String("1");
        const bool nod = f[3] == QLatin1String("1");
        const bool vec = f[4] == QLatin1String("1");
        const bool invert = f[5] == QLatin1String("1");
        const double x = coordinate(f[6]);
        const double y = coordinate(f[7]);

        if (keyword == QLatin1String("CONSTANT")) {
            // Held by the smart pointer until the record has proved valid, so each error return
            // below destroys it. The links already pending for it are then dropped unused.
            std::unique_ptr<invConstant> constant(BuildCalculus::makeConstant(gui));
            constant->setGraph(t->graph);
            constant->setPos(x, y);
            constant->setInReport(report);
            constant->setVecInReport(vec);
            constant->setNodInReport(nod);
            constant->setInvertGraph(invert);
            constant->setGivenName(given);
            if (!readArguments(constant.get(), f, keyword, true))
                return false;
            if (f.size() < 14) {
                readError(QStringLiteral("Problem : ERROR LOADING CONSTANT"), QStringLiteral("Problem : ERROR LOADING CONSTANT"));
                return false;
            }
            bool rowsOk = false;
            bool colsOk = false;
            const int rows = f[12].toInt(&rowsOk, 10);
            const int cols = f[13].toInt(&colsOk, 10);
            // The limits on rows and columns also keep rows * cols, computed below, small enough
            // not to overflow.
            if (!rowsOk || rows < 0 || rows > QVN_MAX_NODES) {
                readError(QStringLiteral("Critical error, invalid value in loading constant."),
                          QStringLiteral("Critical error, invalid value in loading constant"));
                return false;
            }
            if (!colsOk || cols < 0 || cols > QVN_MAX_NODES) {
                readError(QStringLiteral("Critical error, invalid value in loading constant."),
                          QStringLiteral("Critical error, invalid value in loading constant."));
                return false;
            }
            // The values start at f[14]. A 2 by 3 constant needs 6 of them, so at least 20 fields;
            // extra ones are accepted, but must be numbers too.
            if (f.size() - 14 < rows * cols) {
                readError(QStringLiteral("Problem : ERROR LOADING CONSTANT"), QStringLiteral("Problem : ERROR LOADING CONSTANT."));
                return false;
            }
            QVector<double> values;
            values.reserve(f.size() - 14);
            for (int i = 14; i < f.size(); ++i) {
                bool ok = false;
                values.append(f[i].toDouble(&ok));
                if (!ok) {
                    readError(QStringLiteral("Critical error, invalid value in loading constant."),
                              QStringLiteral("Critical error, invalid value in loading constant."));
                    return false;
                }
            }
            constant->loadData(rows, cols, values);
            // From here the board owns the constant; release keeps the smart pointer from deleting
            // it.
            t->addOperatorItem(constant.release());
            continue;
        }

        Calculus *item = nullptr;
        if (keyword == QLatin1String("OR")) {
            constraintgroupOR *group = BuildCalculus::makeOR(gui);
            if (!group) {
                readError(keyword + QStringLiteral(" is not a valid name in problem description."),
                          keyword + QStringLiteral(" is not a valid name in problem description."));
                return false;
            }
            group->setGraph(t->graph);
            // The group joins the board before its members are checked, so on an error it goes
            // away with the board.
            t->addORItem(group);
            // A group can have any number of members, from f[8] to the end of the record.
            for (int i = 8; i < f.size(); ++i) {
                if (f[i] == QLatin1String("NULL"))
                    continue;
                bool ok = false;
                const int position = f[i].toInt(&ok, 10);
                // Members are looked up at once and not left pending, so a group's constraints
                // must come before it in the text. With 3 constraints read so far, positions 0 to
                // 2 are accepted.
                if (!ok || position < 0 || position >= t->constraints.size())
                    return wrongArgument(keyword, false);
                t->link1(t->constraints[position], group);
            }
            item = group;
        } else if (keyword == QLatin1String("Colors")) {
            // The four information items already exist on the fresh board; their records just set
            // them up, and no list changes.
            item = t->colors;
        } else if (keyword == QLatin1String("Labels")) {
            item = t->labels;
        } else if (keyword == QLatin1String("E_Labels")) {
            item = t->eLabels;
        } else if (keyword == QLatin1String("E_Hilights")) {
            item = t->eHilights;
        } else {
            item = BuildCalculus::makeCalculus(keyword, gui);
            if (!item) {
                readError(keyword + QStringLiteral(" is not a valid name in problem description."),
                          keyword + QStringLiteral(" is not a valid name in problem description."));
                return false;
            }
            item->setGraph(t->graph);
            // The type decides which list takes the item. The order of records matters here,
            // because a position in a later link counts the items as they were added.
            switch (registry.type(keyword)) {
            case 1: t->addInvariantItemLoadMode(item); break;
            case 2: t->addFamilyItem(item); break;
            case 3: t->addOperatorItem(item); break;
            case 4: t->addConstraintItem(item); break;
            case 5: t->addZItem(item); break;
            case 7: t->addReportItem(item); break;
            default:
                // Made by the factory but no board keyword: it would join no list.
                delete item;
                readError(keyword + QStringLiteral(" is not a valid name in problem description."),
                          keyword + QStringLiteral(" is not a valid name in problem description."));
                continue;
            }
        }

        item->setPos(x, y);
        item->setInReport(report);
        // This flag has no field of its own: it follows from the other two and is set when neither
        // is.
        item->setGraphInReport(!nod && !vec);
        item->setVecInReport(vec);
        item->setNodInReport(nod);
        item->setInvertGraph(invert);
        item->setGivenName(given);
        // A group's fields from f[8] on were used as members above and must not be read again as
        // arguments.
        if (keyword == QLatin1String("OR"))
            continue;
        if (!readArguments(item, f, keyword, false))
            return false;
        if (keyword == QLatin1String("Z") || keyword == QLatin1String("OBJECTIVE")) {
            if (f.size() < 13)
                return wrongArgument(keyword, false);
            const QString sense = f[12];
            // "maxmin" sets both directions; any word other than the three known ones clears both.
            item->setMin(sense == QLatin1String("min") || sense == QLatin1String("maxmin"));
            item->setMax(sense == QLatin1String("max") || sense == QLatin1String("maxmin"));
        }
    }

    // Every list is complete now, so the upper bound can be tested: with 5 entries, position 4 is
    // valid and 5 is an error. An item may not be its own argument.
    for (const PendingLink &p : qAsConst(pending)) {
        if (p.position >= t->invariants.size() || t->invariants[p.position] == p.item)
            return wrongArgument(p.keyword, p.constant);
        Calculus *from = t->invariants[p.position];
        switch (p.slot) {
        case 1: t->link1(from, p.item); break;
        case 2: t->link2(from, p.item); break;
        case 3: t->link3(from, p.item); break;
        default: t->link4(from, p.item); break;
        }
    }
    return true;
}

// Gives a board information item what the reader set on its counterpart, which is deleted.
void Problem::takeOver(Calculus *mine, Calculus *read)
{
    mine->setPos(read->pos());
    mine->setInReport(read->inReport());
    mine->setGraphInReport(read->graphInReport());
    mine->setVecInReport(read->vecInReport());
    mine->setNodInReport(read->nodInReport());
    mine->setInvertGraph(read->invertGraph());
    mine->setGivenName(read->getGivenName());
    // Fetched before the delete, since `read` cannot be asked afterwards. Only slot 1 is carried
    // over.
    Calculus *argument = read->getArg(1);
    delete read;
    if (argument)
        link1(argument, mine);
}

// Takes over every list item of `other`, which is left empty; the four
// information items stay the board's own and take the read ones' settings.
void Problem::adopt(Problem *other)
{
    // The board's own items go first, so the swaps hand empty lists to `other`.
    clear();
    invariants.swap(other->invariants);
    families.swap(other->families);
    constraints.swap(other->constraints);
    zItems.swap(other->zItems);
    reports.swap(other->reports);
    orItems.swap(other->orItems);
    orderDirty = true;
    for (Calculus *c : allItems()) {
        // The items were built for the other board, so their graph and their refresh signal are
        // pointed at this one. The unique connection keeps a refresh from running twice.
        c->setGraph(graph);
        if (CalculusDisplay *d = c->getCalculusDisplay())
            connect(d, &CalculusDisplay::signal_refresh, this, &Problem::slot_refresh, Qt::UniqueConnection);
    }
    // Runs after the swaps, so that an argument linked here already belongs to this board.
    takeOver(colors, other->colors);
    takeOver(labels, other->labels);
    takeOver(eLabels, other->eLabels);
    takeOver(eHilights, other->eHilights);
    // takeOver has deleted these four, so `other` must not keep pointers to them when it is
    // destroyed.
    other->colors = other->labels = nullptr;
    other->eLabels = other->eHilights = nullptr;
}

// With withReports false, selected reports stay selected; openString asks for that when the text
// has a DESC record.
void Problem::deselectAfterRead(bool withReports)
{
    for (Calculus *c : allItems())
        if (withReports || !reports.contains(c))
            c->select(false);
}

// While the records are read, items compute on a half-built problem: arguments
// are joined after the last record, complement flags are set after an item's
// first computation, OR members join before their own arguments. Once all is
// in place every item computes afresh, and the board shows its values and
// draws the graph's decorations from them.
void Problem::computeAfterRead()
{
    // All values are dropped before any is computed, so no item can build on an old value of
    // another.
    for (Calculus *c : allItems())
        c->forgetValue();
    if (gui)
        showComputed();
    else
        compute(true);
}

// The text is read into a fresh board of the same kind, sharing this board's
// scene and graph; only a text read without error replaces the problem.
bool Problem::openString(QString text)
{
    std::unique_ptr<Problem> fresh(new Problem(graph, name, gui, scene));
    bool hasDescription = false;
    lastReadFailure.clear();
    // The fresh board is destroyed on return, along with whatever it had read.
    if (!readText(fresh.get(), text, &hasDescription))
        return false;
    // A successful read may have reported a record it skipped; that message must not pass for a
    // failure later.
    lastReadFailure.clear();
    adopt(fresh.get());
    if (hasDescription) {
        // adopt moves the items but not these two texts, so they are copied while the fresh board
        // still exists.
        title = fresh->title;
        description = fresh->description;
        deselectAfterRead(false);
    } else {
        deselectAfterRead(true);
        if (graph)
            graph->update_display();
    }
    computeAfterRead();
    emit signal_console(QStringLiteral("Problem loaded"), false, 0, QColor(Qt::black));
    if (hasDescription) {
        emit signal_problem_description(description);
        emit signal_problem_title(title);
    }
    return true;
}

// Reports success on the console but leaves a failure to the caller, with the reason in `why`.
bool Problem::save(QString file, QString *why)
{
    if (!writeLatin1(file, saveString(), why))
        return false;
    emit signal_console(QStringLiteral("Problem saved"), false, 0, QColor(Qt::black));
    return true;
}

bool Problem::open(QString file)
{
    QByteArray bytes;
    QString why;
    // Two failures are told apart: the file cannot be read, or its bytes do not make a problem.
    // Each has its own warning.
    if (CappedRead::read(file, maxAutosaveSize, bytes, &why) != CappedRead::Read) {
        DialogSeam::warning(dialogParent, QStringLiteral("Opening"),
                            QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(file) + QStringLiteral(": ")
                                + why + QLatin1Char('.'));
        return false;
    }
    if (openBytes(bytes))
        return true;
    // Looks for the plainest reason first: an empty file, then one that is not text, and last the
    // reader's own message.
    const QByteArray text = TextFile::withoutMark(bytes);
    if (text.trimmed().isEmpty())
        why = QStringLiteral("it is empty");
    else if (!TextFile::notText(text).isEmpty())
        why = TextFile::notText(text);
    else
        why = QStringLiteral("it does not read as a problem: ") + lastReadFailure;
    // The warning adds its own full stop, so "missing argument." must lose the one it brings.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    DialogSeam::warning(dialogParent, QStringLiteral("Opening"),
                        QStringLiteral("Cannot load the problem in ") + QDir::toNativeSeparators(file)
                            + QStringLiteral(": ") + why + QLatin1Char('.'));
    return false;
}

bool Problem::openBytes(const QByteArray &bytes)
{
    QString text = latin1Text(TextFile::withoutMark(bytes));
    // An editor ends the last line; the reader's last field does not take it.
    return openString(TextFile::withoutLineEnd(text));
}

void Problem::rememberFile(const QString &chosen)
{
    const QFileInfo info(chosen);
    fileName = chosen;
    // Only the last suffix is cut: runs/tree.v2.qvn3 gives the name tree.v2 and the base name
    // runs/tree.v2.
    name = info.completeBaseName();
    baseName = info.path() + QLatin1Char('/') + name;
}

void Problem::slot_save()
{
    const QString chosen = DialogSeam::getSaveFileName(dialogParent, QStringLiteral("Save results as"),
                                                       wd.isEmpty() ? fileName : wd, QStringLiteral("*.qvn3"));
    // An empty name means the dialog was cancelled; nothing is written or remembered.
    if (chosen.isEmpty())
        return;
    QString why;
    if (!save(chosen, &why)) {
        DialogSeam::warning(dialogParent, QStringLiteral("Warning"),
                            WriteFailure::message(QStringLiteral("Failed to save data."), chosen, why));
        return;
    }
    rememberFile(chosen);
}

void Problem::slot_open()
{
    const QString chosen = DialogSeam::getOpenFileName(dialogParent, QStringLiteral("Choose problem to load"), wd,
                                                       QStringLiteral("*.qvn3"));
    if (chosen.isEmpty())
        return;
    // open has already shown the warning, and the remembered file stays the previous one.
    if (!open(chosen))
        return;
    rememberFile(chosen);
}

QString Problem::autosavePath(const QString &dir)
{
    // An empty folder must not yield "/.qvnpb", which would name the root folder instead of the
    // current one.
    return dir.isEmpty() ? QStringLiteral(".qvnpb") : dir + QStringLiteral("/.qvnpb");
}

bool Problem::writeAutosave(const QString &dir)
{
    return writeLatin1(autosavePath(dir), saveString());
}

void Problem::autosave()
{
    // A failure is reported and the next autosave tries the same place again.
    if (!writeAutosave(autosaveDir))
        emit signal_console(QStringLiteral("Cannot write ") + autosavePath(autosaveDir), false, 0, QColor(Qt::red));
}

// Failures to read the file go to the error stream and open no dialog, unlike in open. The size
// limit is the same for both.
bool Problem::autoload()
{
    QByteArray bytes;
    switch (CappedRead::read(autosavePath(autosaveDir), maxAutosaveSize, bytes)) {
    case CappedRead::Read:
        return openBytes(bytes);
    case CappedRead::TooLarge:
        writeStderr(QStringLiteral("Damaged file (autoload): larger than ") + QString::number(maxAutosaveSize)
                    + QStringLiteral(" bytes"));
        return false;
    default:
        writeStderr(QStringLiteral("Cannot open file (autoload)"));
        return false;
    }
}

// The copy computes on a graph of its own, so building it neither moves nor
// publishes the board graph's change counter.
Problem *Problem::clone()
{
    // Without a graph the copy has none either.
    Graph *own = graph ? graph->clone() : nullptr;
    Problem *copy = new Problem(own, QStringLiteral("clone"), false);
    copy->ownGraph = own;
    // The copy is built through the text form, which also renumbers the save indices of this
    // board's items. With gui false, computeAfterRead takes the compute branch.
    copy->openString(saveString());
    copy->setNbNod(nbNod);
    return copy;
}
