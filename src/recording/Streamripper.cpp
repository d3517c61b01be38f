#include "Streamripper.h"

#include "Format.h"
#include "Localisation.h"
#include "ProxyEnvironment.h"
#include "RecordableAddress.h"
#include "RecordedSize.h"
#include "Resources.h"
#include "RipperErrorText.h"
#include "RipperFolder.h"
#include "TNTaskWrapper.h"
#include "TappedStation.h"

using namespace Qt::StringLiterals;

namespace {

// Digits grouped by three with "," whatever the user's locale.
QString groupedNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    const qsizetype signLength = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype integerEnd = text.indexOf(QLatin1Char('.'));
    if (integerEnd < 0)
        integerEnd = text.size();
    for (qsizetype at = integerEnd - 3; at > signLength; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

} // namespace

Streamripper::Streamripper()
{
    connect(&m_restart, &ReconnectBackoff::due, this, &Streamripper::restart);
}

std::unique_ptr<Streamripper> Streamripper::create(const QString &streamUrl, const QString &folder,
                                                   QString *error)
{
    return start(streamUrl, folder, {}, error);
}

std::unique_ptr<Streamripper> Streamripper::createTapped(const QString &localUrl, const QString &folder,
                                                         const TapOptions &options, QString *error)
{
    // -c: no reconnection of its own; -m 0: no stall limit of its own. The
    // tap bridges a station that drops, the ripper hearing only a gap, and
    // ends the stream when the station is gone for good.
    std::unique_ptr<Streamripper> recording = start(localUrl, folder, {u"-c"_s, u"-m"_s, u"0"_s}, error);
    if (recording && !options.stationUrl.isEmpty())
        recording->m_shownUrl = options.stationUrl;
    if (recording && options.station)
        recording->followStation(options.station);
    return recording;
}

void Streamripper::followStation(TappedStation *station)
{
    m_station = station;
    connect(station, &TappedStation::dropped, this, [this] {
        m_reconnecting = true;
        Q_EMIT changed();
    });
    connect(station, &TappedStation::reconnected, this, [this] {
        m_reconnecting = false;
        Q_EMIT changed();
    });
    connect(station, &TappedStation::ended, this, [this, station](const QString &reason) {
        m_reconnecting = false;
        // A ripper started again that finds the station away tries again
        // within the limit; a station gone for good ends the recording.
        if (m_restart.isRetrying() && !station->isGone())
            m_restartFailure = reason;
        else if (!m_stopRequested)
            m_stationEndReason = reason;
        Q_EMIT changed();
    });
}

std::unique_ptr<Streamripper> Streamripper::start(const QString &streamUrl, const QString &folder,
                                                  const QStringList &options, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // The last guard: the ripper takes its first argument for the address and
    // has no end of options, so an empty text or one beginning with "-" must
    // never reach it. Callers with a window check the address first.
    const std::optional<QString> address = RecordableAddress::recordable(streamUrl);
    if (!address)
        return fail(L("This is not a stream address."));

    std::unique_ptr<Streamripper> recording(new Streamripper);
    recording->m_streamUrl = *address;
    recording->m_folder = folder;
    recording->m_shownUrl = *address;
    const QString ripperPath = Resources::pathForResource(u"streamripper"_s);
    if (!ripperPath.isEmpty())
        // -t: a song whose name comes again while its first file is still
        // in incomplete/ (the partial first song, say, or the songs of a
        // ripper started again) is written beside it, not over it.
        recording->m_arguments << ripperPath << *address << u"-d"_s << folder << u"-t"_s << options;
    QString why;
    if (!recording->startRun(&why))
        return fail(why);
    return recording;
}

bool Streamripper::startRun(QString *why)
{
    // A new process writes its messages from the start.
    m_parser = RipperStatusParser();
    // No proxy for the tap's loopback address: the ripper would send even that to it.
    m_ripper = TNTaskWrapper::create(this, TNTaskWrapper::kNoDescriptor, TNTaskWrapper::kNoDescriptor,
                                     TNTaskWrapper::kNoDescriptor, QString(),
                                     ProxyEnvironment().forChild(QUrl(m_streamUrl)), m_arguments);
    if (m_ripper->startProcess())
        return true;
    if (why)
        *why = m_arguments.isEmpty() ? L("The ripper program \"streamripper\" was not found.")
                                     : Format::format(L("The ripper program could not be started: %@"),
                                                      m_ripper->launchError());
    return false;
}

Streamripper::~Streamripper()
{
    if (m_ripper) {
        // The wrapper outlives us until its run is wound up; it must not call back.
        m_ripper->releaseController();
        m_ripper->terminate();
    }
}

void Streamripper::stopRip()
{
    m_stopRequested = true;
    m_reconnecting = false;
    if (m_restart.isWaiting()) {
        // Between two runs: nothing runs to wait for.
        end(false);
        return;
    }
    if (m_ripper)
        m_ripper->terminate();
    m_state = kEnded;
    Q_EMIT changed();
}

RecordingStatusText Streamripper::statusText() const
{
    // A ripper that gave up says why where the song was.
    const QString error = errorMessage();
    // Until its end, a ripper that reported an error is failing, unless it
    // is being started again.
    const bool failed = m_ended ? m_failed : m_parser.sawError() && !m_restart.isRetrying();
    RecordingStatusText text;
    text.firstLine = !error.isEmpty() ? error : currentSong().trimmed();

    const QString name = m_progress.streamName.trimmed();
    // A failed row says which address failed.
    const QString source = (failed || name.isEmpty()) ? m_shownUrl : name;
    text.secondLine = detailsLine(source, recordedBytes(), isReconnecting(), m_ended, failed);
    return text;
}

QString Streamripper::currentSong() const
{
    return RipperFolder::isTitleless(m_progress.currentSong, m_progress.streamName) ? QString() : m_progress.currentSong;
}

QString Streamripper::errorMessage() const
{
    // Stopped while it waited to be started again after an error: no failure.
    if (m_ended && !m_failed)
        return QString();
    if (!m_stationEndReason.isEmpty())
        return m_stationEndReason;
    if (!m_restartFailure.isEmpty())
        return m_restartFailure;
    const QString message = m_parser.errorMessage();
    return message.isNull() ? message : RipperErrorText::sentence(message);
}

std::optional<qint64> Streamripper::recordedBytes() const
{
    if (!m_songBytes)
        return std::nullopt;
    return m_earlierSongsBytes + *m_songBytes;
}

void Streamripper::countSongBytes(const QString &sizeText)
{
    const std::optional<qint64> bytes = RecordedSize::fromRipperText(sizeText);
    if (!bytes)
        return;
    // The ripper counts each song's file from zero: a smaller count means a
    // new song, and the last count of the one before is added to the total.
    if (m_songBytes && *bytes < *m_songBytes)
        m_earlierSongsBytes += *m_songBytes;
    m_songBytes = bytes;
}

std::optional<QString> Streamripper::formatSize(std::optional<double> number)
{
    if (!number)
        return std::nullopt;
    const double v = *number;
    if (v < 1024.0)
        return groupedNumber(v, 0) + u" B"_s;
    if (v >= 1024.0 && v < moctet)
        return groupedNumber(v / koctet, 0) + u" KB"_s;
    if (v >= moctet && v < goctet)
        return groupedNumber(v / moctet, 2) + u" MB"_s;
    if (v >= goctet)
        return groupedNumber(v / goctet, 3) + u" GB"_s;
    return std::nullopt; // not a number
}

void Streamripper::appendOutputWithString(TNTaskWrapper *, const QString &)
{
}

void Streamripper::appendErrorWithString(TNTaskWrapper *, const QString &text)
{
    if (text.isNull())
        return; // not valid UTF-8
    const bool errorBefore = m_parser.sawError();
    const QString sizeBefore = m_progress.size;
    bool progressed = m_parser.parse(text, m_progress);
    if (m_progress.size != sizeBefore)
        countSongBytes(m_progress.size);
    // Recording again after a start again: the next end waits the first wait anew.
    if (m_restart.isRetrying() && m_songBytes.value_or(0) > 0) {
        m_restart.reset();
        m_restartFailure.clear();
        progressed = true;
    }
    if (progressed || m_parser.sawError() != errorBefore)
        Q_EMIT changed();
}

void Streamripper::processStarted(TNTaskWrapper *)
{
    m_state = kRunning;
}

void Streamripper::processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status)
{
    // The ripper exits 0 even after "error -N [...]": that line counts as failure too.
    // Dying of our own signal, the stop request or the kill after it, is no failure.
    const bool stopped = wrapper && wrapper->wasStopped();
    // The tap ending the station's stream for good ends the ripper too:
    // a failure, whatever the ripper made of it.
    const bool failed = (status != 0 && !stopped) || m_parser.sawError() || !m_stationEndReason.isEmpty();
    m_reconnecting = false;
    // Its files are closed: what it left in incomplete/ is kept beside the others.
    m_keptPartials += RipperFolder::keepPartialSongs(RipperFolder::streamFolder(m_folder, m_progress.streamName));
    // Ended unasked after it had recorded: started again, into the same
    // folder, once the wait is over; the songs it wrote are counted on.
    if (!m_stopRequested && m_stationEndReason.isEmpty()
        && (recordedBytes().value_or(0) > 0 || m_restart.isRetrying())) {
        m_earlierSongsBytes += m_songBytes.value_or(0);
        m_songBytes = 0;
        if (m_restart.schedule()) {
            Q_EMIT changed();
            return;
        }
        end(true);
        return;
    }
    end(failed);
}

void Streamripper::restart()
{
    QString why;
    if (!startRun(&why)) {
        m_restartFailure = why;
        end(true);
        return;
    }
    Q_EMIT changed();
}

void Streamripper::end(bool failed)
{
    m_restart.reset();
    m_reconnecting = false;
    m_failed = failed;
    m_progress.size = failed ? L("Failed.") : L("Stopped");
    m_state = kEnded;
    m_ended = true;
    Q_EMIT changed();
    Q_EMIT ended();
}
