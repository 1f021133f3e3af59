#ifndef QVN_NUMBERTEXT_H
#define QVN_NUMBERTEXT_H

#include <QLocale>
#include <QString>

// The one reading of a number typed by the researcher, in every field of the
// program: the C form ("-2.5e3", what files hold) or the locale's own form
// (its decimal sign, minus sign and digits, "-2,5e3" under de_DE). Group
// separators are read in neither: where "." groups, "1.000" would be a
// thousand in one field and 1 in another, and where "," groups, "1,000" would
// be taken for 1. Words ("nan", "inf") and values beyond a double are no
// numbers either. Leading and trailing blanks are ignored.
class NumberText
{
public:
    // True, with *v set, when `text` is a finite number in one of the forms.
    static bool read(const QString &text, const QLocale &locale, double *v);
    // The same under the default locale.
    static bool read(const QString &text, double *v) { return read(text, QLocale(), v); }
};

#endif
