#ifndef QVN_DECIMALSPINBOX_H
#define QVN_DECIMALSPINBOX_H

#include <QDoubleSpinBox>

// A decimal box that takes "." and "," alike as the decimal sign of its
// locale. Where "," is the decimal sign, Qt reads "." as a thousands
// separator, so a typed "2.5" became 25 without a word; the box never shows
// a thousands separator, so neither sign is needed for one.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DecimalSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
};

#endif
