#ifndef QVN_BUILDCALCULUS_H
#define QVN_BUILDCALCULUS_H

#include <QList>
#include <QString>
#include <QStringList>

class Calculus;
class constraintgroupOR;
class invConstant;

// The registry of the white board's item keywords, sorted into six category
// lists and the list of all keywords, and the factory that makes an item from
// its keyword. The lists are filled once by the constructor and never change,
// so a registry is read from any thread without a lock; the factory keeps no state.
class BuildCalculus
{
public:
    BuildCalculus();
    ~BuildCalculus();

    // 0 not a board keyword, 1 invariant, 2 family, 3 operator, 4 constraint,
    // 5 objective, 6 OR group, 7 report item.
    int type(QString keyword) const;

    // The documentation entries of a category key ("InvariantsVal", ..., "All"),
    // or the entry of the single keyword the key names.
    QString Documentation(QString key) const;
    QString textDefinition(QString keyword) const;
    QString latexDefinition(QString keyword) const;
    QString toolTip(QString keyword) const;

    // A new item for the keyword, owned by the caller; null (and one line on
    // standard error) when the factory does not make it.
    static Calculus *makeCalculus(QString keyword, bool withDisplay);
    // Defined with the joined catalogue, which knows the OR group's kind.
    static constraintgroupOR *makeOR(bool withDisplay);
    static invConstant *makeConstant(bool withDisplay);

    // Every keyword the factory makes now, in catalogue order.
    static QStringList factoryKeywords();

    QList<QString> operators;
    QList<QString> invariantsVal;
    QList<QString> invariantsVec;
    QList<QString> invariantsMat;
    QList<QString> invariantsFam;
    QList<QString> all;
    QList<QString> constraints;

private:
    const QList<QString> *listOfKey(const QString &key) const;
};

#endif
