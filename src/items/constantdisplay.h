#ifndef QVN_CONSTANTDISPLAY_H
#define QVN_CONSTANTDISPLAY_H

#include "items/calculusdisplay.h"

#include <atomic>

class QTableWidgetItem;

// The user constant's dialog ("Constant definition"): an editable table of
// 1 x 1 to 32 x 32 numbers with buttons to add and delete rows and columns,
// "Clone" (copy the item's argument) and "Apply" (hand the table to the item).
class ConstantDisplay : public CalculusDisplay
{
    Q_OBJECT
public:
    ConstantDisplay(QString name, QString description);

    // Returns the clone request and clears it; the item may ask from the
    // thread that computes it.
    bool clone() override;
    // The item's backups never overwrite the table.
    void setValues(const QVector<QVector<double> > &M, int rows, int cols) override;
    // Reads the table into the value copy (a cell without entry reads 0;
    // one whose text is not a number keeps the copy's entry).
    QVector<QVector<double> > &getM() override;
    // Shows exactly rows x cols values; fewer values, or a size outside 0..32,
    // are refused with a line on standard error and change nothing.
    void loadData(int rows, int cols, QVector<double> values) override;

    QString getConstantDescription() const { return constantDescription; }

    // Whether loadData takes such a record; writes the refusal line when not.
    static bool acceptsRecord(int rows, int cols, int nbValues);

signals:
    // "Apply": the table read as numbers, row by row.
    void signal_apply_values(int rows, int cols, QVector<double> values);

public slots:
    void slot_add_row();
    void slot_add_col();
    void slot_del_row();
    void slot_del_col();
    void slot_clone();
    void slot_apply() override;

private:
    QTableWidgetItem *newCell(double v) const;
    // False when the cell holds text that is not a number; a cell without
    // entry reads 0.
    bool cellValue(int i, int j, double *v) const;
    void markCell(QTableWidgetItem *cell, bool bad);

    std::atomic<bool> cloneRequest{false};
    QString constantDescription;
};

#endif
