// Songs playing now, operations of TunoraController: the songs of the rows
// on screen, and the song search ("who plays this now").
#include "TunoraController.h"

#include "DirectorySource.h"
#include "Format.h"
#include "Localisation.h"
#include "MyStations.h"
#include "PlaybackSession.h"
#include "SongProbePool.h"
#include "SongSearch.h"
#include "StationTableView.h"
#include "VisibleRowSongs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// The search box's modes, in the order of its menu.
enum SearchMode { kStationNames = 0, kSongsPlayingNow = 1 };
}

void TunoraController::setSongsShown(bool shown)
{
    for (VisibleRowSongs *songs : std::as_const(m_rowSongs))
        songs->setEnabled(shown);
}

void TunoraController::tellPlayingSong()
{
    // The station playing says its song itself: its rows show what the
    // window's title does, not a probe's older answer.
    const std::optional<DirectoryEntry> &playing = m_session->entry();
    const QString song = m_session->song();
    if (playing && !song.isEmpty())
        m_songPool->tell(QUrl(playing->urlPlaylist), song);
}

// Without a mode menu the text goes to the directory search, so the menu is optional.
void TunoraController::searchAsAsked(const QString &text)
{
    if (searchModePopUp && searchModePopUp->currentIndex() == kSongsPlayingNow)
        searchSongs(text);
    else
        searchStream(text);
}

void TunoraController::showSearchMode()
{
    if (!searchField)
        return;
    const bool songs = searchModePopUp && searchModePopUp->currentIndex() == kSongsPlayingNow;
    searchField->setPlaceholderText(songs ? L("Search the songs playing now") : L("Search the directory"));
}

// Copies the list to search in, switches the table to song results and starts the search. Blank
// text changes nothing, so the list shown stays. My stations and the directory's list are handed
// to the search separately.
void TunoraController::searchSongs(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // A second search in a row finds the kind already at Songs and skips this block. Copying
    // m_listed then would narrow the search to the stations the first one found.
    if (m_listedKind == Listed::Directory) {
        // The list a song search looks in is the directory's, however many
        // song searches follow.
        m_directoryList = m_listed.stations();
        if (m_directoryListName.isEmpty())
            m_directoryListName = L("The list shown");
    }
    // This has to be set before showSongsFound() below, which returns at once for any other kind.
    m_listedKind = Listed::Songs;
    m_firstListWanted = false;
    m_firstList = FirstList::No;
    m_listing = true;
    setBusy(L("Looking for the song..."));
    m_askedLabel = {QString(), Format::format(L("Playing now: %@"), text.trimmed()), m_genre, true};
    showListed(m_askedLabel.quickGenreText, m_askedLabel.placeholder);
    m_songSearch->start(text, m_myStations->stations(), m_directoryList, m_directoryListName);
    showSongsFound();
}

void TunoraController::showSongsFound()
{
    // Results can still be reported after the listener has gone to another list; they must not
    // replace its rows.
    if (m_listedKind != Listed::Songs)
        return;
    showAudienceColumn();
    m_listed.setStations(m_songSearch->stations());
    prepareShoutcastDirectory();
    if (shoutcastStreamTable)
        shoutcastStreamTable->setPlaceholderText(m_songSearch->isFinished() ? L("No station plays this now.")
                                                                            : L("Looking for the song..."));
}

// Ends the listing: the label asked for becomes the label shown, the rows are filled a last time,
// and the status line gets the count followed by any problems the search met.
void TunoraController::songSearchFinished()
{
    if (m_listedKind != Listed::Songs)
        return;
    m_listing = false;
    m_shownLabel = m_askedLabel;
    if (streamFilterField) {
        // The filter must be empty before showSongsFound() reads it through
        // prepareShoutcastDirectory(), or old filter text would hide stations found. The blocker
        // keeps the clearing from setting off the field's own change signals.
        const QSignalBlocker blocker(streamFilterField);
        streamFilterField->clear();
    }
    showSongsFound();
    const qsizetype found = m_songSearch->results().size();
    QStringList said;
    said.append(found == 0 ? Format::format(L("No station plays “%@” now."), m_songSearch->text())
                           : Format::format(Ln("%n station plays “%@” now.", "%n stations play “%@” now.", int(found)),
                                            m_songSearch->text()));
    said.append(m_songSearch->problems());
    setIdle(said.join(u' '));
    Q_EMIT directoryShown();
}

// Outside a song search this does nothing. Only the kind and the audience column change here: the
// stations found stay in m_listed until another list replaces them.
void TunoraController::leaveSongSearch()
{
    if (m_listedKind != Listed::Songs)
        return;
    m_songSearch->cancel();
    m_listedKind = Listed::Directory;
    showAudienceColumn();
}
