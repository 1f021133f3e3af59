/*
 * Builds the objective's dialog and keeps its two sense boxes tied together. Each box's state
 * decides whether the other may be changed, and both user clicks and the setters pass through the
 * same two slots, so the greying follows either way of changing the sense.
 */
#include "items/zdisplay.h"

#include "graph/utils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

ZDisplay::ZDisplay(QString itemName, QString itemDescription)
{
    name = itemName;
    description = itemDescription;
    setModal(false);
    setWindowTitle(tr("Item information"));

    auto *mainGrid = new QGridLayout;
    auto *tabs = new QTabWidget;
    mainGrid->addWidget(tabs, 0, 0, 1, 1);

    QWidget *results = buildResultsPage();

    auto *settings = new QWidget;
    settingsGrid = new QGridLayout(settings);
    cb_invert = new QCheckBox(QStringLiteral("Complement"), this);
    connect(cb_invert, &QCheckBox::stateChanged, this, &CalculusDisplay::slot_apply);
    cb_invert->setEnabled(false);
    settingsGrid->addWidget(cb_invert, 0, 0, 1, 1);
    settingsGrid->addWidget(makeDoneButton(), 0, 1, 1, 1);
    cb_min = new QCheckBox(QStringLiteral("Minimization"), this);
    cb_min->setChecked(true);
    // Minimization starts as the only ticked box, so it starts greyed; ticking Maximization frees
    // it.
    cb_min->setEnabled(false);
    cb_max = new QCheckBox(QStringLiteral("Maximization"), this);
    cb_max->setChecked(false);
    // clicked is emitted for user actions but not by setChecked, which is why the setters below
    // call the slots themselves.
    connect(cb_min, &QCheckBox::clicked, this, &ZDisplay::slot_min_clicked);
    connect(cb_max, &QCheckBox::clicked, this, &ZDisplay::slot_max_clicked);
    settingsGrid->addWidget(cb_min, 1, 0, 1, 1);
    settingsGrid->addWidget(cb_max, 1, 1, 1, 1);
    le_name = new QLineEdit(this);
    le_name->setEnabled(true);
    connect(le_name, &QLineEdit::textChanged, givenNameLabel, &QLabel::setText);
    settingsGrid->addWidget(new QLabel(QStringLiteral("Name :")), 2, 0, 1, 1);
    settingsGrid->addWidget(le_name, 2, 1, 1, 1);

    // Report options exist for the base's readers but are never shown.
    createReportBoxes();
    for (QCheckBox *box : {cb_graph, cb_node, cb_vector})
        box->setEnabled(false);
    for (QCheckBox *box : {cb_report, cb_graph, cb_node, cb_vector})
        box->hide();

    tabs->addTab(settings, QStringLiteral("Settings"));
    tabs->addTab(results, QStringLiteral("Results"));
    tabs->addTab(buildDescriptionPage(description), QStringLiteral("Description"));
    setLayout(mainGrid);
    hide();
}

void ZDisplay::slot_min_clicked(bool on)
{
    // While Minimization is ticked the other box may be changed freely. Once it is unticked,
    // Maximization is the one left and gets locked.
    cb_max->setEnabled(on);
}

void ZDisplay::slot_max_clicked(bool on)
{
    cb_min->setEnabled(on);
}

// A caller that switches the sense should turn the new box on before the old one off, so that one
// box stays ticked throughout.
void ZDisplay::setObjMin(bool on)
{
    QVN_ASSERT_GUI_THREAD();
    cb_min->setChecked(on);
    slot_min_clicked(on);
}

void ZDisplay::setObjMax(bool on)
{
    QVN_ASSERT_GUI_THREAD();
    cb_max->setChecked(on);
    slot_max_clicked(on);
}

bool ZDisplay::getObjMin()
{
    // Without a box the answer matches the dialog's starting state: minimize on, maximize off.
    return cb_min ? cb_min->isChecked() : true;
}

bool ZDisplay::getObjMax()
{
    return cb_max ? cb_max->isChecked() : false;
}
