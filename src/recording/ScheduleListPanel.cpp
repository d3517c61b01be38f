/*
 * Builds a small table over a ScheduleTableModel, with a title and a Delete button above it, and
 * keeps both in step with the rows and the selection. The button and the Delete key lead to
 * deleteSelected(), which asks the store to remove the selected id and does not touch the table
 * itself. A row goes once the store's changed signal makes the model reload. That reset, like a
 * change of selection, runs updateButtons().
 */
#include "ScheduleListPanel.h"

#include "Localisation.h"
#include "ScheduleStore.h"
#include "ScheduleTableModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A few rows show; more scroll.
constexpr int kRowsShown = 4;
} // namespace

ScheduleListPanel::ScheduleListPanel(ScheduleStore *store, QWidget *parent)
    : QWidget(parent), m_store(store), m_model(new ScheduleTableModel(store, this))
{
    m_title = new QLabel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(ScheduleTableModel::Station, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(ScheduleTableModel::NextStart,
                                                      QHeaderView::ResizeToContents);
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    // The height is the header, four rows and the frame's upper and lower edge, so the panel keeps
    // its size however many schedules there are.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + rowHeight * kRowsShown
                            + 2 * m_table->frameWidth());

    m_delete = new QPushButton(L("Delete"), this);
    m_delete->setToolTip(L("Delete the scheduled recording selected"));
    m_delete->setAutoDefault(false);
    connect(m_delete, &QPushButton::clicked, this, &ScheduleListPanel::deleteSelected);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    // The key acts only while the table itself has the focus, so Delete pressed elsewhere in the
    // window removes no schedule.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &ScheduleListPanel::deleteSelected);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_title);
    buttons->addStretch();
    buttons->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_table);

    // A model reset clears the selection without selectionChanged, so the button would stay
    // enabled if only the selection were watched. The selection model is asked for after
    // setModel(), which installs a new one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ScheduleListPanel::updateButtons);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScheduleListPanel::updateButtons);
    updateButtons();
}

void ScheduleListPanel::deleteSelected()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_store->remove(m_model->idAt(rows.constFirst().row()));
}

void ScheduleListPanel::updateButtons()
{
    m_title->setText(m_model->rowCount() > 0 ? L("Scheduled recordings") : L("No recording is scheduled."));
    m_delete->setEnabled(m_table->selectionModel()->hasSelection());
}
