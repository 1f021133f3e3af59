#include "common/decimalspinbox.h"

DecimalSpinBox::DecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

// The text is rewritten with the locale's own sign, so what the box shows is
// what it reads.
QValidator::State DecimalSpinBox::validate(QString &text, int &pos) const
{
    const QChar point = locale().decimalPoint();
    const QChar other = point == QLatin1Char(',') ? QLatin1Char('.') : point == QLatin1Char('.') ? QLatin1Char(',') : QChar();
    if (!other.isNull())
        text.replace(other, point);
    return QDoubleSpinBox::validate(text, pos);
}
