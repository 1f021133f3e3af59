#ifndef QVN_CONJECTURESETTINGS_H
#define QVN_CONJECTURESETTINGS_H

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QRadioButton;

// The window "Conjectures settings": one row per table variable with the sign
// the conjecture search gives it, "Lower" (-1), "Upper" (+1) or "Both" (0,
// searched once with each sign). Rows come in blocks of 21 grid rows, each
// block four columns to the right of the previous one. GUI thread only.
class ConjectureSettings : public QWidget
{
    Q_OBJECT
public:
    ConjectureSettings();
    ~ConjectureSettings() override;

    // New rows, every one at "Both".
    void setVariables(QStringList names);
    QVector<int> getPatterns() const;

    // What the tests read of the window.
    QGridLayout *gridLayout() const { return layout; }
    QPushButton *getCloseButton() const { return closeButton; }
    QRadioButton *lowerButton(int row) const { return lowerButtons.value(row); }
    QRadioButton *upperButton(int row) const { return upperButtons.value(row); }

private:
    Q_DISABLE_COPY(ConjectureSettings)

    QStringList variables;
    QVector<QRadioButton *> lowerButtons;
    QVector<QRadioButton *> bothButtons;
    QVector<QRadioButton *> upperButtons;
    QVector<QButtonGroup *> groups;
    QGridLayout *layout;
    QList<QWidget *> rowWidgets;
    QPushButton *closeButton;
};

#endif
