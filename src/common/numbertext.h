#ifndef QVN_NUMBERTEXT_H
#define QVN_NUMBERTEXT_H

#include <QLocale>
#include <QString>

// The one reading of a number typed by the researcher, in every field of the
// program: the C form ("-2.5e3", what files hold) or the locale's own form
// (its decimal sign, minus sign and digits, "-2,5e3" under de_DE). Group
// separators are read in neither: where "," groups, "1,000" would be taken
// for 1. Where "." groups, a text the two forms read as different numbers
// ("1.000", "0.125": a decimal point, or a thousands mark) is refused as
// ambiguous rather than guessed. Words ("nan", "inf") and values beyond a
// double are no numbers either. Leading and trailing blanks are ignored.
class NumberText
{
public:
    // True, with *v set, when `text` is a finite number in one of the forms.
    static bool read(const QString &text, const QLocale &locale, double *v);
    // The same under the default locale.
    static bool read(const QString &text, double *v) { return read(text, QLocale(), v); }

    // Why `text` is refused when it is ambiguous under `locale`, with the two
    // spellings that are not ("1,000" and "1000"); empty for any other text.
    static QString ambiguity(const QString &text, const QLocale &locale);
    static QString ambiguity(const QString &text) { return ambiguity(text, QLocale()); }
};

#endif
