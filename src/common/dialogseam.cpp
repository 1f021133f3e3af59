#include "common/dialogseam.h"

#include "common/dialogmade.h"
#include "common/guithread.h"
#include "common/savefiledialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPrintDialog>
#include <QPrinter>

#include <atomic>

namespace {
QMutex handlerMutex;
std::atomic<bool> programEnding{false};
DialogSeam::Handler &handlerSlot()
{
    static DialogSeam::Handler h;
    return h;
}

// The suffix of the filter's first pattern: "gqvn3" for "*.gqvn3"; empty when
// the filter names none.
QString filterSuffix(const QString &filter)
{
    const int start = filter.indexOf(QLatin1String("*."));
    if (start < 0)
        return QString();
    int end = start + 2;
    while (end < filter.size() && (filter.at(end).isLetterOrNumber() || filter.at(end) == QLatin1Char('_')))
        ++end;
    return filter.mid(start + 2, end - start - 2);
}

// A name typed without a suffix gets the format's, so the open dialog's filter
// finds the file again. Any dot in the file's own name counts as a suffix
// ("my.graphs", ".foo"); a dot in a folder's name does not ("runs.v2/energy").
QString withSuffix(const QString &name, const QString &suffix)
{
    const QString file = QFileInfo(name).fileName();
    if (suffix.isEmpty() || file.isEmpty() || file.contains(QLatin1Char('.')))
        return name;
    return name + QLatin1Char('.') + suffix;
}

// What a box answers while the program ends: the way out that changes nothing.
QMessageBox::StandardButton refusal(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                                               QMessageBox::Ignore, QMessageBox::Close, QMessageBox::Ok})
        if (buttons.testFlag(button))
            return button;
    return QMessageBox::NoButton;
}

// A box's text can name outside things, a file name among them: it is shown
// as typed, never read as markup.
QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const DialogSeam::Request &request)
{
    QMessageBox box(icon, request.title, request.text, request.buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    const int code = box.exec();
    // Closed by endAll(), whatever it was answering.
    if (programEnding)
        return refusal(request.buttons);
    if (code == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}
} // namespace

void DialogSeam::setHandler(Handler handler)
{
    QMutexLocker locker(&handlerMutex);
    handlerSlot() = std::move(handler);
}

DialogSeam::Handler DialogSeam::handler()
{
    QMutexLocker locker(&handlerMutex);
    return handlerSlot();
}

void DialogSeam::endAll()
{
    programEnding = true;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !qvn_on_gui_thread())
        return;
    // A dialog's exec() returns once its loop runs again; modal or not, every
    // one goes, so that nothing holds the end back.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool DialogSeam::ending()
{
    return programEnding;
}

DialogSeam::Answer DialogSeam::ask(QWidget *parent, const Request &request)
{
    Answer answer;
    if (programEnding) {
        answer.button = refusal(request.buttons);
        return answer;
    }
    const Handler h = handler();
    if (h)
        return h(request);

    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !qvn_on_gui_thread()) {
        answer.button = (request.kind == Question) ? QMessageBox::Cancel : QMessageBox::Ok;
        return answer;
    }
    switch (request.kind) {
    case Warning:
        answer.button = showBox(parent, QMessageBox::Warning, request);
        break;
    case Critical:
        answer.button = showBox(parent, QMessageBox::Critical, request);
        break;
    case Information:
        answer.button = showBox(parent, QMessageBox::Information, request);
        break;
    case Question:
        answer.button = showBox(parent, QMessageBox::Question, request);
        break;
    case OpenFile: {
        const DialogMade made;
        answer.fileName = QFileDialog::getOpenFileName(parent, request.title, request.dir, request.filter);
        break;
    }
    case SaveFile: {
        const DialogMade made;
        // No default suffix: the dialog (or the platform's own) would ask about
        // one name and add the suffix afterwards; getSaveFileName adds it and
        // asks about the name it writes. Gone before `made` ends: it writes
        // its state as it goes.
        SaveFileDialog dialog(parent, request.title, request.dir, request.filter);
        if (dialog.exec() == QDialog::Accepted)
            answer.fileName = dialog.selectedFiles().value(0);
        break;
    }
    case ExistingDirectory: {
        const DialogMade made;
        answer.fileName = QFileDialog::getExistingDirectory(parent, request.title, request.dir);
        break;
    }
    case About:
        QMessageBox::about(parent, request.title, request.text);
        answer.button = QMessageBox::Ok;
        break;
    case Print:
        break;
    }
    return answer;
}

QString DialogSeam::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(parent, {OpenFile, caption, QString(), dir, filter}).fileName;
}

QString DialogSeam::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    const QString suffix = filterSuffix(filter);
    QString start = dir;
    for (;;) {
        const QString chosen = ask(parent, {SaveFile, caption, QString(), start, filter}).fileName;
        const QString name = withSuffix(chosen, suffix);
        // The dialog asked about the name it returned; the suffix may point at
        // another file, which is not replaced without a question.
        if (name == chosen || !QFileInfo::exists(name))
            return name;
        Request replace{Question, caption,
                        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()),
                        QString(), QString()};
        replace.buttons = QMessageBox::Yes | QMessageBox::No;
        replace.defaultButton = QMessageBox::No;
        if (ask(parent, replace).button == QMessageBox::Yes)
            return name;
        // Back to the dialog, at the name refused.
        start = name;
    }
}

QString DialogSeam::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return ask(parent, {ExistingDirectory, caption, QString(), dir, QString()}).fileName;
}

QMessageBox::StandardButton DialogSeam::warning(QWidget *parent, const QString &title, const QString &text)
{
    return ask(parent, {Warning, title, text, QString(), QString()}).button;
}

QMessageBox::StandardButton DialogSeam::critical(QWidget *parent, const QString &title, const QString &text)
{
    return ask(parent, {Critical, title, text, QString(), QString()}).button;
}

QMessageBox::StandardButton DialogSeam::information(QWidget *parent, const QString &title, const QString &text)
{
    return ask(parent, {Information, title, text, QString(), QString()}).button;
}

QMessageBox::StandardButton DialogSeam::question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons)
{
    Request r{Question, title, text, QString(), QString()};
    r.buttons = buttons;
    return ask(parent, r).button;
}

void DialogSeam::about(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, {About, title, text, QString(), QString()});
}

bool DialogSeam::print(QWidget *parent, QPrinter *printer)
{
    if (programEnding)
        return false;
    if (const Handler h = handler()) {
        const Answer answer = h({Print, QStringLiteral("Print"), QString(), QString(), QString()});
        if (answer.fileName.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(answer.fileName);
        if (answer.printSettings)
            answer.printSettings(*printer);
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !qvn_on_gui_thread())
        return false;
    // Its file dialog ("...") is one too.
    const DialogMade made;
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted && !programEnding;
}
