// Station table operations of TunoraController.
#include "TunoraController.h"

#include "HtmlText.h"
#include "Localisation.h"
#include "StreamTap.h"
#include "MainWindow.h"
#include "ProgressWheel.h"
#include "DirectorySource.h"
#include "Station.h"
#include "StationFilter.h"
#include "StationOrder.h"
#include "StationTableModel.h"
#include "StationTableView.h"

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

constexpr char kShoutcastTab[] = "stream.shoutcast";
constexpr char kPersonalTab[] = "stream.personal";

} // namespace

QString TunoraController::selectedTabIdentifier() const
{
    return window && tabView ? window->tabIdentifier(tabView->currentIndex()) : QString();
}

int TunoraController::selectedRow(QTableView *table) const
{
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TunoraController::prepareShoutcastDirectory()
{
    const QString filter = streamFilterField ? streamFilterField->text() : QString();
    const QVariant tagData = qualityFilterPopUp ? qualityFilterPopUp->currentData() : QVariant(0);
    const int tag = tagData.isValid() ? tagData.toInt() : -1;

    QList<DirectoryEntry> shown = StationFilter::apply(
        m_source->stations().value_or(QList<DirectoryEntry>()), filter, tag);
    if (shoutcastStreamTable) {
        const QHeaderView *header = shoutcastStreamTable->horizontalHeader();
        shown = StationOrder::sorted(std::move(shown),
                                     StationTableModel::columnIdentifier(header->sortIndicatorSection()),
                                     header->sortIndicatorOrder());
    }

    // Keep the selected station selected, and the view where it was, when it is still listed.
    const int oldRow = selectedRow(shoutcastStreamTable);
    const std::optional<DirectoryEntry> selectedEntry = oldRow >= 0 && m_shoutcastDirectory
        ? std::optional<DirectoryEntry>(m_shoutcastDirectory->at(oldRow)) : std::nullopt;
    const int scroll = shoutcastStreamTable ? shoutcastStreamTable->verticalScrollBar()->value() : 0;

    m_shoutcastDirectory = std::move(shown);
    QItemSelectionModel *selection = shoutcastStreamTable ? shoutcastStreamTable->selectionModel() : nullptr;
    {
        const QSignalBlocker blocker(selection);
        m_stationModel->setEntries(*m_shoutcastDirectory);
        if (selectedEntry && selection) {
            const qsizetype newRow = m_shoutcastDirectory->indexOf(*selectedEntry);
            if (newRow >= 0) {
                selection->select(m_stationModel->index(static_cast<int>(newRow), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                selection->setCurrentIndex(m_stationModel->index(static_cast<int>(newRow), 0),
                                           QItemSelectionModel::NoUpdate);
                shoutcastStreamTable->verticalScrollBar()->setValue(
                    scroll + (static_cast<int>(newRow) - oldRow) * shoutcastStreamTable->verticalHeader()->defaultSectionSize());
            }
        }
    }
    if (selectedEntry && selectedRow(shoutcastStreamTable) < 0)
        tableViewSelectionDidChange(); // the selected station is gone from the list
    Q_EMIT stationsListed(static_cast<int>(m_shoutcastDirectory->size()));
}

void TunoraController::filterStreams()
{
    const QString tab = selectedTabIdentifier();
    if (tab == QLatin1StringView(kShoutcastTab))
        prepareShoutcastDirectory();
    else if (tab == QLatin1StringView(kPersonalTab))
        m_personalModel->setEntries(myStreamsArray.value_or(QList<DirectoryEntry>()));
}

void TunoraController::updateStationSelection()
{
    const QString tab = selectedTabIdentifier();
    QTableView *table = tab == QLatin1StringView(kPersonalTab) ? myStreamTable.data()
                                                               : shoutcastStreamTable.data();
    Q_EMIT stationSelectionChanged(selectedRow(table) >= 0);
}

void TunoraController::setStreamTap(StreamTap *tap)
{
    m_tap = tap;
}

void TunoraController::tableViewSelectionDidChange()
{
    m_selectedStation.reset();
    const int row = selectedRow(shoutcastStreamTable);
    if (row >= 0 && m_shoutcastDirectory && row < m_shoutcastDirectory->size())
        m_selectedStation = Station::create(m_shoutcastDirectory->at(row));
    if (m_selectedStation)
        m_selectedStation->setStreamTap(m_tap);
}

void TunoraController::doubleActionTableView()
{
    const QString tab = selectedTabIdentifier();
    std::optional<DirectoryEntry> entry;
    if (tab == QLatin1StringView(kShoutcastTab) || tab == QLatin1StringView(kPersonalTab)) {
        if (m_currentStation) {
            if (m_currentStation->isPlaying())
                m_currentStation->stop();
            m_currentStation.reset();
        }
        const bool shoutcast = tab == QLatin1StringView(kShoutcastTab);
        const int row = selectedRow(shoutcast ? shoutcastStreamTable : myStreamTable);
        const std::optional<QList<DirectoryEntry>> &list = shoutcast ? m_shoutcastDirectory : myStreamsArray;
        if (row >= 0 && list && row < list->size())
            entry = list->at(row);
    }
    if (!entry)
        return;
    m_currentStation = Station::create(*entry);
    m_currentStation->setDelegate(this);
    m_currentStation->setStreamTap(m_tap);
    Station *station = m_currentStation.get();
    connect(station, &Station::titleChanged, this, [this, station](const QString &title) {
        if (station == m_currentStation.get())
            setNowPlaying({m_nowPlaying.station, title, QString()});
    });
    m_currentStation->initPlaylist();
    if (progressWheel)
        progressWheel->startAnimation();
    setProgressFieldTitle(L("Downloading..."));
    setNowPlaying({HtmlText::decodeEntities(m_currentStation->description()), QString(), QString()});
}

void TunoraController::stationDidLoad(Station *station)
{
    // A station replaced while its playlist was on the way stays silent.
    if (!m_currentStation || station != m_currentStation.get())
        return;
    if (progressWheel)
        progressWheel->stopAnimation();
    setProgressFieldTitle(QString());
    station->play();
}

void TunoraController::stationIsLoading(Station *)
{
    setProgressFieldTitle(L("Analysing stream..."));
}

void TunoraController::stationDidStartPlaying(Station *station)
{
    if (station == m_currentStation.get())
        setProgressFieldTitle(L("Playing"));
}

void TunoraController::stationDidStopPlaying(Station *station)
{
    if (station != m_currentStation.get())
        return;
    setIdle();
    // A tapped stream that ended: the window says so until something else plays.
    if (!station->streamEndReason().isEmpty()) {
        setNowPlaying({m_nowPlaying.station, QString(), L("The stream has ended.")});
        return;
    }
    setNowPlaying({});
}

void TunoraController::setNowPlaying(const NowPlaying &nowPlaying)
{
    m_nowPlaying = nowPlaying;
    if (nowPlayingField)
        nowPlayingField->setText(nowPlaying.line());
    Q_EMIT nowPlayingChanged(m_nowPlaying);
}

void TunoraController::stationDidFailToLoad(Station *station, const QString &)
{
    if (!m_currentStation || station != m_currentStation.get())
        return;
    setIdle(L("The station's playlist could not be downloaded."));
}

void TunoraController::setCurrentStation(std::shared_ptr<Station> station)
{
    if (m_currentStation && m_currentStation->isPlaying()) {
        m_currentStation->stop();
        m_currentStation.reset();
    }
    if (station)
        m_currentStation = std::move(station);
}

void TunoraController::stopCurrentStation()
{
    if (!m_currentStation)
        return;
    if (m_currentStation->isPlaying())
        m_currentStation->stop();
    m_currentStation.reset(); // a playlist still on its way will not start it
    setIdle(); // nothing loads or plays any more
    setNowPlaying({});
}
