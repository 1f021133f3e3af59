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

namespace {
QString withoutAffixes(QString text, const QString &prefix, const QString &suffix)
{
    if (!prefix.isEmpty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    if (!suffix.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    return text;
}
} // namespace

// The number is taken as the box will show it, to its decimals: the shown
// text in the C form, read back (as the box rounds a value set to it).
bool DecimalSpinBox::typedValue(const QString &text, double *v) const
{
    if (!NumberText::read(withoutAffixes(text, prefix(), suffix()), locale(), v))
        return false;
    *v = QString::number(*v, 'f', decimals()).toDouble();
    if (*v == 0.0)
        *v = 0.0; // not -0, which the box would show as "-0.00"
    return *v >= minimum() && *v <= maximum();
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
    if (holdingText)
        return withoutAffixes(lineEdit()->displayText(), prefix(), suffix());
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

// The box writes its text from its value when the value is set; with the
// text taken for the value's own, it writes nothing.
void DecimalSpinBox::holdUnderText(double v)
{
    holdingText = true;
    setValue(v);
    holdingText = false;
}

void DecimalSpinBox::showRefusal()
{
    if (holdingText)
        return;
    const QString shown = lineEdit()->displayText();
    double v;
    const bool bad = !typedValue(shown, &v);
    // A refused text holds no number typed on the way to it.
    if (bad && typing && value() != kept)
        holdUnderText(kept);
    QString tip;
    if (bad) {
        const QString held = textFromValue(value());
        const QString why = NumberText::ambiguity(withoutAffixes(shown, prefix(), suffix()), locale());
        tip = why.isEmpty() ? tr("Not a number from %1 to %2: the box keeps %3")
                                  .arg(textFromValue(minimum()), textFromValue(maximum()), held)
                            : tr("%1; the box keeps %2").arg(why, held);
    }
    if (bad == refused && (!bad || tip == toolTip()))
        return;
    QPalette palette;
    if (bad) {
        palette = lineEdit()->palette();
        palette.setColor(QPalette::Base, QColor(255, 190, 190));
        if (!refused)
            tipBefore = toolTip();
        setToolTip(tip);
    } else {
        setToolTip(tipBefore);
    }
    refused = bad;
    // An empty palette inherits the box's again.
    lineEdit()->setPalette(palette);
}
