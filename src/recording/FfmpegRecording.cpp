#include "FfmpegRecording.h"

#include "Format.h"
#include "Localisation.h"
#include "ProxyEnvironment.h"
#include "RecordingFilePath.h"
#include "Resources.h"
#include "TNTaskWrapper.h"
#include "TappedStation.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Error lines longer than this are cut: the row has room for one line.
constexpr qsizetype kLongestErrorLine = 4096;

QString addressText(const QUrl &address)
{
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

QString FfmpegRecording::suffix(const Options &options)
{
    if (!options.ogg)
        return u"mka"_s;
    return options.oggCodec == OggCodec::Opus ? u"opus"_s : u"ogg"_s;
}

std::unique_ptr<FfmpegRecording> FfmpegRecording::create(const QUrl &address, const QString &stationName,
                                                         const QString &folder, QString *error,
                                                         const Options &options, const QDateTime &when)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")))
        return fail(L("This is not a stream address."));
    // Looked for first, so that no folder is made for nothing.
    const QString launcher = Resources::pathForResource(u"ffmpeg"_s);
    if (launcher.isEmpty())
        return fail(L("The recorder program \"ffmpeg\" was not found."));
    std::unique_ptr<FfmpegRecording> recording(new FfmpegRecording);
    recording->m_address = address;
    recording->m_options = options;
    recording->m_stationName = stationName;
    recording->m_folder = folder;
    recording->m_launcher = launcher;
    QString why;
    if (!recording->startRun(when, &why))
        return fail(why);
    if (options.station)
        recording->followStation(options.station);
    return recording;
}

FfmpegRecording::FfmpegRecording()
{
    connect(&m_restart, &ReconnectBackoff::due, this, &FfmpegRecording::restart);
}

void FfmpegRecording::followStation(TappedStation *station)
{
    // The tap bridges the station's drops: ffmpeg hears a gap and goes on.
    m_station = station;
    m_song = station->title();
    connect(station, &TappedStation::titleChanged, this, [this](const QString &title) {
        m_song = title;
        Q_EMIT changed();
    });
    connect(station, &TappedStation::dropped, this, [this] {
        m_stationAway = true;
        Q_EMIT changed();
    });
    connect(station, &TappedStation::reconnected, this, [this] {
        m_stationAway = false;
        Q_EMIT changed();
    });
    // Gone for good: ffmpeg sees the stream end, which is no stop of the user's.
    connect(station, &TappedStation::ended, this, [this](const QString &reason) {
        m_stationAway = false;
        if (!m_stopRequested)
            m_stationEndReason = reason;
        Q_EMIT changed();
    });
}

bool FfmpegRecording::startRun(const QDateTime &when, QString *why)
{
    const std::optional<QString> file =
        RecordingFilePath::choose(m_folder, m_stationName, L("Recording"), suffix(m_options), when, why);
    if (!file)
        return false;
    m_filePath = *file;
    m_filePaths.append(*file);
    m_progress = FfmpegProgress();
    m_partialErrorLine.clear();
    QStringList arguments{m_launcher};
    if (m_options.ogg)
        arguments << u"--ogg"_s;
    arguments << addressText(m_address) << *file;
    // No proxy for the tap's loopback address: ffmpeg would send even that
    // to the proxy. A station it fetches itself keeps the environment's.
    m_recorder = TNTaskWrapper::create(this, TNTaskWrapper::kNoDescriptor, TNTaskWrapper::kNoDescriptor,
                                       TNTaskWrapper::kNoDescriptor, QString(),
                                       ProxyEnvironment().forChild(m_address), arguments);
    if (!m_recorder->startProcess()) {
        if (why)
            *why = Format::format(L("The recorder program could not be started: %@"), m_recorder->launchError());
        return false;
    }
    return true;
}

std::optional<qint64> FfmpegRecording::recordedBytes() const
{
    const std::optional<qint64> current = m_progress.totalSize();
    if (!current && m_earlierBytes == 0)
        return std::nullopt;
    return m_earlierBytes + current.value_or(0);
}

FfmpegRecording::~FfmpegRecording()
{
    if (m_recorder) {
        // The wrapper outlives us until its run is wound up; it must not call back.
        m_recorder->releaseController();
        m_recorder->terminate();
    }
}

void FfmpegRecording::stopRip()
{
    m_stopRequested = true;
    if (m_restart.isWaiting()) {
        // Between two runs: nothing runs to wait for.
        m_restart.reset();
        m_state = kEnded;
        end(false);
        return;
    }
    if (m_recorder)
        m_recorder->terminate();
    m_state = kEnded;
    Q_EMIT changed();
}

RecordingStatusText FfmpegRecording::statusText() const
{
    RecordingStatusText text;
    text.firstLine = m_failed ? errorMessage() : m_song.trimmed();
    // A failed row says which address failed.
    const QUrl shown = m_options.shownAddress.isEmpty() ? m_address : m_options.shownAddress;
    const QString source = (m_failed || m_stationName.trimmed().isEmpty()) ? addressText(shown)
                                                                            : m_stationName.trimmed();
    text.secondLine = detailsLine(source, recordedBytes(), isReconnecting(), m_ended, m_failed);
    return text;
}

void FfmpegRecording::appendOutputWithString(TNTaskWrapper *, const QString &text)
{
    if (text.isNull() || !m_progress.parse(text))
        return;
    // Recording again: the next drop waits from the first wait anew.
    if (m_progress.totalSize().value_or(0) > 0 && m_restart.isRetrying()) {
        m_restart.reset();
        m_errorMessage.clear();
    }
    Q_EMIT changed();
}

void FfmpegRecording::appendErrorWithString(TNTaskWrapper *, const QString &text)
{
    if (text.isNull())
        return; // not valid UTF-8
    m_partialErrorLine += text;
    qsizetype start = 0;
    for (qsizetype end = m_partialErrorLine.indexOf(u'\n'); end >= 0;
         end = m_partialErrorLine.indexOf(u'\n', start)) {
        takeErrorLine(QStringView(m_partialErrorLine).mid(start, end - start));
        start = end + 1;
    }
    m_partialErrorLine.remove(0, start);
    if (m_partialErrorLine.size() > kLongestErrorLine) {
        takeErrorLine(m_partialErrorLine);
        m_partialErrorLine.clear();
    }
}

void FfmpegRecording::takeErrorLine(QStringView line)
{
    QString message = line.trimmed().left(kLongestErrorLine).toString();
    // "[tcp @ 0x5581...] " names the part of ffmpeg that speaks: no help to anyone.
    static const QRegularExpression component(u"^\\[[^\\]]* @ 0x[0-9a-fA-F]+\\]\\s*"_s);
    message.remove(component);
    // "http://...: Connection refused": the row names the address already.
    const QString prefix = addressText(m_address) + u": "_s;
    if (message.startsWith(prefix))
        message = message.mid(prefix.size());
    if (message.isEmpty())
        return;
    m_errorMessage = message;
}

void FfmpegRecording::processStarted(TNTaskWrapper *)
{
    m_state = kRunning;
}

void FfmpegRecording::processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status)
{
    if (!m_partialErrorLine.isEmpty()) {
        takeErrorLine(m_partialErrorLine);
        m_partialErrorLine.clear();
    }
    // Our stop ends ffmpeg with its own status for a signal, or with the
    // signal itself when it came before ffmpeg's handler or was the kill.
    const bool stopped = m_stopRequested && (status == kExitAfterSignal || (wrapper && wrapper->wasStopped()));
    const bool failed = (status != 0 && !stopped) || !m_stationEndReason.isEmpty();
    // Ended unasked after it had recorded: started again, the file kept.
    const qint64 written = QFileInfo(m_filePath).size();
    if (failed && !m_stopRequested && m_stationEndReason.isEmpty() && (written > 0 || m_restart.isRetrying())) {
        m_earlierBytes += written;
        m_progress = FfmpegProgress();
        if (written == 0)
            m_filePaths.removeAll(m_filePath);
        restartLater();
        return;
    }
    end(failed);
}

void FfmpegRecording::end(bool failed)
{
    m_failed = failed;
    m_state = kEnded;
    m_ended = true;
    Q_EMIT changed();
    Q_EMIT ended();
}

void FfmpegRecording::restartLater()
{
    if (!m_restart.schedule()) {
        end(true);
        return;
    }
    Q_EMIT changed();
}

void FfmpegRecording::restart()
{
    QString why;
    if (!startRun(QDateTime::currentDateTime(), &why)) {
        m_errorMessage = why;
        end(true);
        return;
    }
    Q_EMIT changed();
}
