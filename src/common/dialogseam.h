#ifndef QVN_DIALOGSEAM_H
#define QVN_DIALOGSEAM_H

#include <QMessageBox>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Every modal message box and file dialog of the program goes through here, so
// that tests can answer them. Without a handler the real dialogs are shown;
// without a QApplication (headless use) nothing is shown and the answer is
// "cancelled".
class DialogSeam
{
public:
    enum Kind { Warning, Critical, Information, Question, OpenFile, SaveFile, ExistingDirectory, Print, About };

    struct Request {
        Kind kind;
        QString title;   // box title or dialog caption
        QString text;    // box text
        QString dir;     // start directory of file dialogs
        QString filter;  // file dialogs' name filter
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;  // none: the box's own choice
    };

    // The handler's answer: a file name for file dialogs (empty when
    // cancelled), a QMessageBox::StandardButton for boxes. A print dialog is
    // accepted with a file name, which the printer then writes as PDF, with
    // the other settings of the dialog made by `printSettings` (when given).
    struct Answer {
        QString fileName;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        std::function<void(QPrinter &)> printSettings;
    };

    using Handler = std::function<Answer(const Request &)>;

    // Installs a handler (tests); an empty handler restores the real dialogs.
    static void setHandler(Handler handler);

    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    // Empty when cancelled; a name typed without a suffix gets the one of the
    // filter's first pattern ("*.qvn3" gives ".qvn3"). When the name with that
    // suffix exists, a question asks whether to replace it; No goes back to
    // the dialog.
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

    // The about box: rich text, one Ok button.
    static void about(QWidget *parent, const QString &title, const QString &text);

    // The print dialog on printer; true when accepted.
    static bool print(QWidget *parent, QPrinter *printer);

    // The program is ending (a signal): the dialogs open now are closed, and
    // from now on every box is answered at once as refused (Cancel, else No,
    // else its one button) and every dialog as cancelled, without being shown.
    static void endAll();
    static bool ending();

private:
    static Handler handler();
    static Answer ask(QWidget *parent, const Request &request);
};

#endif
