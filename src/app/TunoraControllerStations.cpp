// Station table operations of TunoraController.
#include "TunoraController.h"

#include "HistoryTableModel.h"
#include "HtmlText.h"
#include "StationHistory.h"
#include "MyStations.h"
#include "Localisation.h"
#include "StreamTap.h"
#include "MainWindow.h"
#include "PlaybackSession.h"
#include "ProgressWheel.h"
#include "DirectorySource.h"
#include "Station.h"
#include "StationFilter.h"
#include "StationIcons.h"
#include "StationTableModel.h"
#include "StationTableView.h"
#include "VisibleRowIcons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

namespace {

// These must equal what MainWindow::tabIdentifier() returns, since selectedEntry() picks the table
// to read by comparing with them.
constexpr char kShoutcastTab[] = "stream.shoutcast";
constexpr char kPersonalTab[] = "stream.personal";
constexpr char kHistoryTab[] = "stream.history";
// Icons beside the names, within the rows' two lines.
constexpr int kIconSide = 24;

// After a list is filled anew: the station selected stays selected; one
// gone leaves its place to the next.
void reselect(QTableView *table, int oldRow, const QString &oldAddress, const QStringList &addresses)
{
    // oldRow and oldAddress have to be read before the model is refilled. With no row selected
    // earlier, or nothing left to select, the table is left as it is.
    if (!table || oldRow < 0 || addresses.isEmpty())
        return;
    qsizetype row = oldAddress.isEmpty() ? -1 : addresses.indexOf(oldAddress);
    // An address that is gone, or was empty, falls back to the old row number, capped at the last
    // row. With row 1 gone, row 1 now holds the station that followed it; with row 4 gone and
    // three stations left, min(4, 2) selects row 2.
    if (row < 0)
        row = std::min<qsizetype>(oldRow, addresses.size() - 1);
    table->selectionModel()->setCurrentIndex(table->model()->index(static_cast<int>(row), 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

QString TunoraController::filterText() const
{
    return streamFilterField ? streamFilterField->text() : QString();
}

int TunoraController::qualityTag() const
{
    // With no menu the tag is 0, which hiddenByQuality() takes as no quality filter. A menu whose
    // current item carries no data gives -1, which is not the same thing.
    const QVariant tagData = qualityFilterPopUp ? qualityFilterPopUp->currentData() : QVariant(0);
    return tagData.isValid() ? tagData.toInt() : -1;
}

QList<DirectoryEntry> TunoraController::filtered(const QList<DirectoryEntry> &entries) const
{
    return StationFilter::apply(entries, filterText(), qualityTag());
}

// Filters again by the text alone and subtracts what is shown, so shown must be the count that
// filtered() gave for the same entries and text. If 10 entries match the text and 7 also pass the
// quality filter, the result is 3.
int TunoraController::hiddenByQuality(const QList<DirectoryEntry> &entries, qsizetype shown) const
{
    if (qualityTag() == 0)
        return 0;
    return int(StationFilter::apply(entries, filterText(), 0).size() - shown);
}

// Reads the entry from the list kept beside the tab's model, so each list must hold the same rows
// in the same order as its model. The bounds checks cover a list that is not filled yet or is
// shorter than the table's selection suggests. The result is a copy and outlives a refill of the
// list.
std::optional<DirectoryEntry> TunoraController::selectedEntry() const
{
    const QString tab = selectedTabIdentifier();
    if (tab == QLatin1StringView(kShoutcastTab)) {
        const int row = selectedRow(shoutcastStreamTable);
        if (row >= 0 && m_shoutcastDirectory && row < m_shoutcastDirectory->size())
            return m_shoutcastDirectory->at(row);
    } else if (tab == QLatin1StringView(kPersonalTab)) {
        const int row = selectedRow(myStreamTable);
        if (row >= 0 && myStreamsArray && row < myStreamsArray->size())
            return myStreamsArray->at(row);
    } else if (tab == QLatin1StringView(kHistoryTab)) {
        const int row = selectedRow(historyTable);
        if (row >= 0 && m_historyShown && row < m_historyShown->size())
            return m_historyShown->at(row).station;
    }
    return std::nullopt;
}

QString TunoraController::selectedTabIdentifier() const
{
    return window && tabView ? window->tabIdentifier(tabView->currentIndex()) : QString();
}

int TunoraController::selectedRow(QTableView *table) const
{
    // A table without a model has no selection model either, hence the second test.
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

// Refills the directory table from m_listed with the current text, quality and sort order. The
// selected station and its height on screen are kept when it is still listed; otherwise the
// selection change is passed on by hand. Last, the counts go to the status bar if this tab is
// shown.
void TunoraController::prepareShoutcastDirectory()
{
    const QHeaderView *header = shoutcastStreamTable ? shoutcastStreamTable->horizontalHeader() : nullptr;
    StationRows shown = m_listed.rows(filterText(), qualityTag(),
                                      header ? StationTableModel::columnIdentifier(header->sortIndicatorSection()) : QString(),
                                      header ? header->sortIndicatorOrder() : Qt::AscendingOrder);

    // Keep the selected station selected, and the view where it was, when it is still listed.
    const int oldRow = selectedRow(shoutcastStreamTable);
    // Copied now, because m_shoutcastDirectory is replaced below and the old row number would then
    // point at another station.
    const std::optional<DirectoryEntry> selectedEntry = oldRow >= 0 && m_shoutcastDirectory
        ? std::optional<DirectoryEntry>(m_shoutcastDirectory->at(oldRow)) : std::nullopt;
    const int scroll = shoutcastStreamTable ? shoutcastStreamTable->verticalScrollBar()->value() : 0;
    const qsizetype newRow = selectedEntry ? shown.indexOf(*selectedEntry) : -1;

    m_shoutcastDirectory = std::move(shown);
    QItemSelectionModel *selection = shoutcastStreamTable ? shoutcastStreamTable->selectionModel() : nullptr;
    {
        // Refilling the model drops the selection and the lines below put it back. Blocked,
        // neither step is reported, so a station that merely moved does not look deselected and
        // selected again. A null selection model is fine for the blocker.
        const QSignalBlocker blocker(selection);
        m_stationModel->setRows(*m_shoutcastDirectory);
        if (newRow >= 0 && selection) {
            selection->select(m_stationModel->index(static_cast<int>(newRow), 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Moves only the current index, from which the arrow keys go on; the row was selected
            // just above.
            selection->setCurrentIndex(m_stationModel->index(static_cast<int>(newRow), 0),
                                       QItemSelectionModel::NoUpdate);
            // Scrolls by as many rows as the station moved, so that it stays at the same height on
            // screen. From row 10 to row 4 with rows 40 pixels high, a scroll of 300 becomes 300 -
            // 6 * 40 = 60. The scroll bar clamps a value outside its range.
            shoutcastStreamTable->verticalScrollBar()->setValue(
                scroll + (static_cast<int>(newRow) - oldRow) * shoutcastStreamTable->verticalHeader()->defaultSectionSize());
        }
    }
    // The selection signals were blocked above, so a lost selection has to be announced here, or
    // m_selectedStation would go on standing for a station no longer listed.
    if (selectedEntry && selectedRow(shoutcastStreamTable) < 0)
        tableViewSelectionDidChange(); // the selected station is gone from the list
    // The status bar counts the table shown.
    if (!tabView || selectedTabIdentifier() == QLatin1StringView(kShoutcastTab)) {
        // Counts the rows again with the same text but no quality filter; the order makes no
        // difference to a count. With quality tag 0 nothing can be hidden and the second pass is
        // spared.
        const int hidden = qualityTag() == 0
            ? 0
            : int(m_listed.rows(filterText(), 0, QString(), Qt::AscendingOrder).size() - m_shoutcastDirectory->size());
        Q_EMIT stationsListed(static_cast<int>(m_shoutcastDirectory->size()), hidden);
    }
}

void TunoraController::filterStreams()
{
    // The lists kept by the listener are short: filtered whichever tab is shown.
    showMyStations();
    showHistory();
    // The directory's table is refilled only while its tab is shown; otherwise it keeps its
    // present rows.
    if (selectedTabIdentifier() == QLatin1StringView(kShoutcastTab))
        prepareShoutcastDirectory();
}

// Filters My stations into myStreamsArray and the model together, then restores the selection by
// address. Refilling can change what is selected, so updateStationSelection() comes last, once
// list, model and selection agree again.
void TunoraController::showMyStations()
{
    const int oldRow = selectedRow(myStreamTable);
    // Taken from the old array, before the next statement replaces it.
    const QString oldAddress = myStreamsArray && oldRow >= 0 && oldRow < myStreamsArray->size()
        ? myStreamsArray->at(oldRow).urlPlaylist : QString();
    myStreamsArray = filtered(m_myStations->stations());
    m_personalModel->setEntries(*myStreamsArray);
    QStringList addresses;
    for (const DirectoryEntry &entry : std::as_const(*myStreamsArray))
        addresses.append(entry.urlPlaylist);
    reselect(myStreamTable, oldRow, oldAddress, addresses);
    if (selectedTabIdentifier() == QLatin1StringView(kPersonalTab))
        Q_EMIT stationsListed(static_cast<int>(myStreamsArray->size()),
                              hiddenByQuality(m_myStations->stations(), myStreamsArray->size()));
    updateStationSelection();
}

// Works like showMyStations(), but on HistoryItem, of which the station is only a part.
void TunoraController::showHistory()
{
    const int oldRow = selectedRow(historyTable);
    const QString oldAddress = m_historyShown && oldRow >= 0 && oldRow < m_historyShown->size()
        ? m_historyShown->at(oldRow).station.urlPlaylist : QString();
    QList<HistoryItem> shown;
    QStringList addresses;
    for (const HistoryItem &item : m_history->items()) {
        // Each station is filtered as a list of one: filtered() returns plain entries, from which
        // the history item could not be found again. A result that is not empty means the item
        // stays, and the history's order is kept.
        if (!filtered({item.station}).isEmpty()) {
            shown.append(item);
            addresses.append(item.station.urlPlaylist);
        }
    }
    m_historyShown = std::move(shown);
    m_historyModel->setItems(*m_historyShown);
    reselect(historyTable, oldRow, oldAddress, addresses);
    if (selectedTabIdentifier() == QLatin1StringView(kHistoryTab)) {
        // The hidden count is taken from the whole history, not from the items shown, which have
        // already passed the quality filter.
        QList<DirectoryEntry> played;
        for (const HistoryItem &item : m_history->items())
            played.append(item.station);
        Q_EMIT stationsListed(static_cast<int>(m_historyShown->size()), hiddenByQuality(played, m_historyShown->size()));
    }
    updateStationSelection();
}

// The selected station is renewed first, so the library actions and the listeners of the signal
// find m_selectedEntry up to date.
void TunoraController::updateStationSelection()
{
    tableViewSelectionDidChange();
    updateLibraryActions();
    Q_EMIT stationSelectionChanged(selectedEntry().has_value());
}

// The tap is kept as well as passed on: tableViewSelectionDidChange() gives it to the stations it
// makes later.
void TunoraController::setStreamTap(StreamTap *tap)
{
    m_tap = tap;
    m_session->setStreamTap(tap);
}

// Keeps m_selectedStation in step with the selected entry. It is called after refills as well as
// for real changes, so it must be cheap and harmless to repeat.
void TunoraController::tableViewSelectionDidChange()
{
    const std::optional<DirectoryEntry> entry = selectedEntry();
    // The station already made for this entry stays (a filter keeps it selected).
    if (m_selectedStation && entry && m_selectedEntry == entry)
        return;
    // With nothing selected the station stays null. An entry for which Station::create() gives
    // none is still remembered, but the test above needs a station too, so the next call tries
    // again.
    m_selectedStation.reset();
    m_selectedEntry = entry;
    if (entry)
        m_selectedStation = Station::create(*entry);
    if (m_selectedStation)
        m_selectedStation->setStreamTap(m_tap);
}

// A tab other than the three station tables is ignored. On those, the library actions are updated
// even when no row is selected and nothing is played.
void TunoraController::doubleActionTableView()
{
    const QString tab = selectedTabIdentifier();
    if (tab != QLatin1StringView(kShoutcastTab) && tab != QLatin1StringView(kPersonalTab)
        && tab != QLatin1StringView(kHistoryTab))
        return;
    if (const std::optional<DirectoryEntry> entry = selectedEntry())
        playEntry(*entry);
    updateLibraryActions();
}

std::shared_ptr<Station> TunoraController::currentStation() const
{
    return m_session->station();
}

const std::optional<DirectoryEntry> &TunoraController::currentEntry() const
{
    return m_session->entry();
}

void TunoraController::playEntry(const DirectoryEntry &entry)
{
    m_session->play(entry);
}

// Brings the wheel, the status text and the now playing line in line with the session's state.
// Nothing is remembered between calls apart from what setNowPlaying() compares, so it can be
// called after any change of the session.
void TunoraController::showPlayback()
{
    using State = PlaybackSession::State;
    const State state = m_session->state();
    if (progressWheel) {
        if (state == State::Connecting || state == State::Reconnecting)
            progressWheel->startAnimation();
        else
            progressWheel->stopAnimation();
    }
    setProgressFieldTitle(m_session->statusText());
    // The window says why a station failed until something else plays.
    setNowPlaying({m_session->stationName(), m_session->song(),
                   state == State::Failed ? m_session->reason() : QString()});
}

void TunoraController::setNowPlaying(const NowPlaying &nowPlaying)
{
    // Compared before m_nowPlaying is overwritten. The field is set every time, but the signal
    // goes out only when the station, song or status differs, so repeated calls do not reach its
    // listeners.
    const bool same = nowPlaying.station == m_nowPlaying.station && nowPlaying.song == m_nowPlaying.song
        && nowPlaying.status == m_nowPlaying.status;
    m_nowPlaying = nowPlaying;
    if (nowPlayingField)
        nowPlayingField->setText(nowPlaying.line());
    if (!same)
        Q_EMIT nowPlayingChanged(m_nowPlaying);
}

void TunoraController::stopCurrentStation()
{
    if (m_session->state() == PlaybackSession::State::Stopped)
        return;
    m_session->stop(); // a playlist still on its way will not start it
    updateLibraryActions();
}

// The tables and models must exist before this is called, since they are used unchecked. Each call
// makes three more VisibleRowIcons and another connection, so it is meant to run once per
// controller.
void TunoraController::showStationIcons(StationIcons *icons)
{
    m_stationModel->setIcons(icons);
    m_personalModel->setIcons(icons);
    m_historyModel->setIcons(icons);
    for (StationTableView *table : {shoutcastStreamTable.data(), myStreamTable.data(), historyTable.data()})
        table->setIconSize(QSize(kIconSide, kIconSide));
    // The closure holds the model, not its rows, so after a refill it answers from the rows of
    // that moment.
    const auto entryIcon = [](const StationTableModel *model) {
        return [model](int row) { return model->entryAt(row).iconUrl; };
    };
    new VisibleRowIcons(shoutcastStreamTable, icons, entryIcon(m_stationModel), this);
    new VisibleRowIcons(myStreamTable, icons, entryIcon(m_personalModel), this);
    new VisibleRowIcons(historyTable, icons,
                        [model = m_historyModel](int row) { return model->items().at(row).station.iconUrl; }, this);
    // Hands over the icon addresses of all My stations, whatever the filter shows: once now, then
    // again whenever the stations change. With icons as the context object, the connection ends
    // when icons is destroyed.
    const auto keep = [this, icons] {
        QStringList kept;
        for (const DirectoryEntry &station : m_myStations->stations())
            kept.append(station.iconUrl);
        icons->setKept(kept);
    };
    keep();
    connect(m_myStations, &MyStations::changed, icons, keep);
}
