#ifndef QVN_MAINWINDOW_H
#define QVN_MAINWINDOW_H

#include <QMainWindow>

// The program's one main window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    static QString versionText();
    static QString buildDate();
    static QString windowTitleText();
};

#endif
