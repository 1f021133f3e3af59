#ifndef QVN_VIOLATIONCOLOURS_H
#define QVN_VIOLATIONCOLOURS_H

#include <QColor>
#include <QRadialGradient>

// The body of a constraint or an OR group: blue when selected, else red when
// violated, else green, every colour lightened.
namespace ViolationColours {

inline QRadialGradient body(bool selected, bool violated)
{
    QRadialGradient g(QPointF(3, 3), 100, QPointF(3, 3));
    const Qt::GlobalColor rim = selected ? Qt::blue : violated ? Qt::red : Qt::green;
    const Qt::GlobalColor focus = selected ? Qt::darkBlue : violated ? Qt::darkRed : Qt::darkGreen;
    g.setColorAt(1, QColor(rim).lighter(120));
    g.setColorAt(0, QColor(focus).lighter(120));
    return g;
}

} // namespace ViolationColours

#endif
