/*
 * The dialog shows the watch list as a table and changes it only through WatchList: adding,
 * removing and ticking call the list, whose changed signal has showWatches() fill the table again.
 * Row n of the table is entry n of the list, so row numbers are passed to it as they are.
 * m_showing tells the boxes set by that filling from those ticked by the user.
 */
#include "TitleWatchWindow.h"

#include "Localisation.h"
#include "WatchList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// These follow the order of the header labels and the two columns given to the table in the
// constructor.
constexpr int kWordsColumn = 0;
constexpr int kRecordColumn = 1;
} // namespace

TitleWatchWindow::TitleWatchWindow(WatchList *watches, QWidget *parent)
    : QDialog(parent), m_watches(watches), m_table(new QTableWidget(0, 2, this)), m_words(new QLineEdit(this)),
      m_add(new QPushButton(L("Add"), this)), m_remove(new QPushButton(L("Remove"), this))
{
    setWindowTitle(L("Title Watch"));
    auto *about = new QLabel(L("Tunora tells you when a station plays a song with these words: the station "
                               "playing, the My stations marked Watch (every two minutes) and the Icecast "
                               "directory. Letter case and accents do not matter."),
                             this);
    about->setWordWrap(true);

    m_table->setHorizontalHeaderLabels({L("Words"), L("Also record")});
    m_table->horizontalHeader()->setSectionResizeMode(kWordsColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kRecordColumn, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // This keeps the words from being edited in place; the boxes can still be ticked, as that
    // depends on the item's checkable flag.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setToolTip(L("Also record: the station is recorded until the song changes, in the folder "
                          "last chosen for recordings."));

    m_words->setPlaceholderText(L("Artist or title, such as Miles Davis"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_words, 1);
    addRow->addWidget(m_add);
    addRow->addWidget(m_remove);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_table, 1);
    layout->addLayout(addRow);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, &TitleWatchWindow::addTyped);
    connect(m_words, &QLineEdit::returnPressed, this, &TitleWatchWindow::addTyped);
    connect(m_words, &QLineEdit::textChanged, this, &TitleWatchWindow::updateButtons);
    connect(m_remove, &QPushButton::clicked, this, &TitleWatchWindow::removeSelected);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &TitleWatchWindow::updateButtons);
    // itemChanged is also emitted for changes made from code. Without the m_showing test, each box
    // set by showWatches() would be written back to the list while it is being read.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_showing && m_watches && item->column() == kRecordColumn)
            m_watches->setAlsoRecord(item->row(), item->checkState() == Qt::Checked);
    });
    if (m_watches)
        connect(m_watches, &WatchList::changed, this, &TitleWatchWindow::showWatches);
    showWatches();
    resize(480, 360);
}

void TitleWatchWindow::showWatches()
{
    m_showing = true;
    // Read before the row count changes, since removing rows can move or clear the current one; it
    // is -1 when there is none.
    const int selected = m_table->currentRow();
    const QList<TitleWatch> watches = m_watches ? m_watches->watches() : QList<TitleWatch>();
    // Rows are added or dropped at the end and the texts rewritten: with the first of three
    // entries removed, two rows stay and take the texts of the other two. A new row has no items
    // yet, hence the null checks below.
    m_table->setRowCount(int(watches.size()));
    for (int row = 0; row < int(watches.size()); ++row) {
        // Items are changed in place: a box just ticked is the one that told of the change.
        QTableWidgetItem *words = m_table->item(row, kWordsColumn);
        if (!words) {
            words = new QTableWidgetItem;
            words->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(row, kWordsColumn, words);
        }
        words->setText(watches.at(row).words);
        QTableWidgetItem *record = m_table->item(row, kRecordColumn);
        if (!record) {
            record = new QTableWidgetItem;
            record->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            m_table->setItem(row, kRecordColumn, record);
        }
        record->setCheckState(watches.at(row).alsoRecord ? Qt::Checked : Qt::Unchecked);
    }
    // With row 1 of three removed, row 1 is selected again and holds the next entry. With row 2
    // removed, two rows remain, 2 < 2 fails and nothing is selected here.
    if (selected >= 0 && selected < m_table->rowCount())
        m_table->selectRow(selected);
    m_showing = false;
    // Called outright, since a refill need not change the selection and so may not emit its
    // signal.
    updateButtons();
}

void TitleWatchWindow::addTyped()
{
    if (!m_watches || !m_watches->add(m_words->text()))
        return; // nothing to watch in it, or watched already: the text stays for a correction
    // Clearing the field emits textChanged, which disables Add again.
    m_words->clear();
    // Counts on add() having refilled the table through the changed signal, with the new entry
    // last.
    m_table->selectRow(m_table->rowCount() - 1);
}

void TitleWatchWindow::removeSelected()
{
    // Single selection of whole rows gives at most one range, one row high, so its top row is the
    // selected entry.
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (m_watches && !ranges.isEmpty())
        m_watches->remove(ranges.constFirst().topRow());
}

void TitleWatchWindow::updateButtons()
{
    // Spaces alone do not count as words.
    m_add->setEnabled(!m_words->text().trimmed().isEmpty());
    m_remove->setEnabled(!m_table->selectedRanges().isEmpty());
}
