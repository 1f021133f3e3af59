#ifndef QVN_CALCULUSDISPLAY_H
#define QVN_CALCULUSDISPLAY_H

#include <QDialog>
#include <QString>
#include <QVector>

class Graph;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The property dialog of a white-board item: its given name, report and
// complement options, a table of its value and its description. Lives on the
// GUI thread only; the item keeps its own copies of the options for compute.
class CalculusDisplay : public QDialog
{
    Q_OBJECT
public:
    CalculusDisplay(QString name, QString description, bool reportLayout);
    ~CalculusDisplay() override;

    // Item name shown in the "Results" tab; showName() puts it in the label.
    void setName(const QString &text) { name = text; }
    QString getName() const { return name; }
    void showName();
    QString nameLabelText() const;

    void enableInvertGraph(bool b);
    void enableReport(bool b);
    void enableNatureInReport(bool b);
    void disconnectReport();

    void setInvertGraph(bool b);
    void setInReport(bool b);
    void setGraphInReport(bool b);
    void setNodInReport(bool b);
    void setVecInReport(bool b);
    bool invertGraph() const;
    bool inReport() const;
    bool graphInReport() const;
    bool nodInReport() const;
    bool vecInReport() const;

    void setGivenName(const QString &text);
    QString givenName() const;
    QString givenNameLabelText() const;

    int getNbRows() const { return nbRows; }
    int getNbCols() const { return nbCols; }
    QString getDescription() const { return description; }
    void setDescription(const QString &text) { description = text; }

    virtual bool clone();
    virtual void setNbRows(int n);
    virtual void setNbColumns(int n);
    virtual void setValues(const QVector<QVector<double> > &M, int rows, int cols);
    virtual void setObjMin(bool);
    virtual bool getObjMin();
    virtual void setObjMax(bool);
    virtual bool getObjMax();
    virtual QVector<QVector<double> > &getM();
    virtual void setGraph(Graph *g);
    virtual void loadData(int rows, int cols, QVector<double> values);

    Graph *getGraph() const { return graph; }
    QTableWidget *valueTable() const { return table; }
    QCheckBox *reportBox() const { return cb_report; }
    QCheckBox *invertBox() const { return cb_invert; }
    QCheckBox *nodeBox() const { return cb_node; }
    QCheckBox *vectorBox() const { return cb_vector; }
    QCheckBox *graphBox() const { return cb_graph; }
    QLineEdit *nameField() const { return le_name; }

signals:
    void signal_refresh();

public slots:
    virtual void slot_apply();
    void slot_refresh();

protected:
    // The bare dialog that ZDisplay and ConstantDisplay build their pages on.
    CalculusDisplay();

    // Pieces shared by every layout, for the subclasses that build their own pages.
    QWidget *buildResultsPage();
    void createReportBoxes();
    QPushButton *makeDoneButton();
    QWidget *buildDescriptionPage(const QString &text);

    QString name;
    QString description;
    QLabel *nameLabel = nullptr;
    QLineEdit *le_name = nullptr;
    QCheckBox *cb_report = nullptr;
    QCheckBox *cb_invert = nullptr;
    QCheckBox *cb_node = nullptr;
    QCheckBox *cb_vector = nullptr;
    QCheckBox *cb_graph = nullptr;
    QTableWidget *table = nullptr;
    QVector<QVector<double> > M;
    int nbRows = 0;
    int nbCols = 0;
    Graph *graph = nullptr;
    QGridLayout *resultsGrid = nullptr;
    QGridLayout *settingsGrid = nullptr;
    QLabel *givenNameLabel = nullptr;
    QButtonGroup *natureGroup = nullptr;
    QVector<QMetaObject::Connection> reportConnections;
};

#endif
