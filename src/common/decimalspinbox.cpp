#include "common/decimalspinbox.h"

#include "common/numbertext.h"

#include <QLineEdit>

DecimalSpinBox::DecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &DecimalSpinBox::textEdited);
    connect(lineEdit(), &QLineEdit::textChanged, this, &DecimalSpinBox::showRefusal);
    // The box writes its own text with the line edit's signals blocked.
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DecimalSpinBox::showRefusal);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        typing = false;
        showRefusal();
    });
}

bool DecimalSpinBox::typedValue(const QString &text, double *v) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix()))
        bare.remove(0, prefix().size());
    if (!suffix().isEmpty() && bare.endsWith(suffix()))
        bare.chop(suffix().size());
    return NumberText::read(bare, locale(), v) && *v >= minimum() && *v <= maximum();
}

// Every text may stand in the box while it is typed, so a refused one is seen
// rather than its keys swallowed; only a number in range is taken.
QValidator::State DecimalSpinBox::validate(QString &text, int &) const
{
    double v;
    return typedValue(text, &v) ? QValidator::Acceptable : QValidator::Intermediate;
}

double DecimalSpinBox::valueFromText(const QString &text) const
{
    double v;
    return typedValue(text, &v) ? v : value();
}

// The box shows no group separator, so what it shows it reads back.
QString DecimalSpinBox::textFromValue(double v) const
{
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    return shown.toString(v, 'f', decimals());
}

void DecimalSpinBox::fixup(QString &input) const
{
    double v;
    if (!typedValue(input, &v))
        input = prefix() + textFromValue(typing ? kept : value()) + suffix();
}

void DecimalSpinBox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    typing = false;
}

// The first key of a typing: the value before it is the one to keep. The line
// edit says so before the box reads the new text.
void DecimalSpinBox::textEdited()
{
    if (typing)
        return;
    typing = true;
    kept = value();
}

void DecimalSpinBox::showRefusal()
{
    double v;
    const bool bad = !typedValue(lineEdit()->displayText(), &v);
    if (bad == refused)
        return;
    refused = bad;
    QPalette palette;
    if (bad) {
        palette = lineEdit()->palette();
        palette.setColor(QPalette::Base, QColor(255, 190, 190));
        tipBefore = toolTip();
        setToolTip(tr("Not a number from %1 to %2: the box keeps %3")
                       .arg(textFromValue(minimum()), textFromValue(maximum()), textFromValue(typing ? kept : value())));
    } else {
        setToolTip(tipBefore);
    }
    // An empty palette inherits the box's again.
    lineEdit()->setPalette(palette);
}
