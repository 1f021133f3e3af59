#ifndef QVN_DECIMALSPINBOX_H
#define QVN_DECIMALSPINBOX_H

#include <QDoubleSpinBox>

// A decimal box that reads what is typed as every field of the program does
// (NumberText): the C form or the locale's own, never with group separators.
// Qt's box took "," for the decimal sign where it groups digits ("1,000"
// became 1 under en_US) and dropped group separators ("1.000,5" became
// 1000.5). A number typed is kept to the decimals the box shows ("7,0733"
// is 7.07 with two), so what the box shows is what it holds. Text that is no
// number in the box's range is shown marked (a red ground and a tool tip) and
// is refused: while it stands the box holds the value it had before the
// typing began, not a number typed on the way ("1" of "1.000,5"), and Enter
// or leaving the box puts that value's text back.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DecimalSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    // Puts back the value from before the typing when the text is refused.
    void fixup(QString &input) const override;
    // A step ends the typing: it starts from the value the box then holds.
    void stepBy(int steps) override;

    // Whether the text shown is marked as refused.
    bool refusesText() const { return refused; }

private:
    // The typed number, when the text is one in range.
    bool typedValue(const QString &text, double *v) const;
    void textEdited();
    void showRefusal();
    // Takes `v` as the value and leaves the text being typed as it stands.
    void holdUnderText(double v);

    // The value the box had when the typing began.
    double kept = 0.0;
    bool typing = false;
    bool refused = false;
    // While set, the box's own text is the one being typed.
    bool holdingText = false;
    QString tipBefore;
};

#endif
