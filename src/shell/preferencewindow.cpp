/*
 * Lays out two check boxes and a button, and passes each click on as a signal. The slot_set_ slots
 * carry the user's tick outwards, while slot_reload and slot_ask_update bring a value in and only
 * change the box.
 */
#include "shell/preferencewindow.h"

#include "graph/utils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

PreferenceWindow::PreferenceWindow()
    : reload(new QCheckBox(tr("Reload environment"), this)),
      ignoreUpdates(new QCheckBox(tr("Ignore updates"), this)),
      changeWd(new QPushButton(tr("Change working directory"), this))
{
    QVN_ASSERT_GUI_THREAD();
    auto *grid = new QGridLayout(this);
    grid->addWidget(reload, 0, 0);
    grid->addWidget(ignoreUpdates, 1, 0);
    changeWd->setToolTip(tr("Change QVN working directory"));
    grid->addWidget(changeWd, 2, 0);
    // clicked(), not toggled(): setting a box from the store must not write it back.
    connect(reload, &QCheckBox::clicked, this, &PreferenceWindow::slot_set_reload);
    connect(ignoreUpdates, &QCheckBox::clicked, this, &PreferenceWindow::slot_set_ask_update);
    connect(changeWd, &QPushButton::clicked, this, &PreferenceWindow::slot_change_wd);
}

PreferenceWindow::~PreferenceWindow() = default;

void PreferenceWindow::slot_reload(bool on)
{
    reload->setChecked(on);
}

void PreferenceWindow::slot_set_reload(bool ticked)
{
    emit signal_set_reload(ticked);
}

// The tick of "Ignore updates" is sent as it stands, not inverted: true means the box is ticked,
// whatever the name suggests.
void PreferenceWindow::slot_set_ask_update(bool ticked)
{
    emit signal_set_ask_update(ticked);
}

void PreferenceWindow::slot_ask_update(bool on)
{
    ignoreUpdates->setChecked(on);
}

void PreferenceWindow::slot_change_wd()
{
    emit signal_change_wd();
}
