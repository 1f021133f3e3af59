#ifndef QVN_ZDISPLAY_H
#define QVN_ZDISPLAY_H

#include "items/calculusdisplay.h"

class QCheckBox;

// The objective's dialog: the item dialog with the two sense boxes
// "Minimization" and "Maximization". The only ticked box is greyed, so the
// user can never untick both.
class ZDisplay : public CalculusDisplay
{
    Q_OBJECT
public:
    ZDisplay(QString name, QString description);

    void setObjMin(bool on) override;
    bool getObjMin() override;
    void setObjMax(bool on) override;
    bool getObjMax() override;

    QCheckBox *minimizationBox() const { return cb_min; }
    QCheckBox *maximizationBox() const { return cb_max; }

public slots:
    void slot_min_clicked(bool on);
    void slot_max_clicked(bool on);

private:
    QCheckBox *cb_min = nullptr;
    QCheckBox *cb_max = nullptr;
};

#endif
