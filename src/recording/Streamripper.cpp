#include "Streamripper.h"

#include "Format.h"
#include "Localisation.h"
#include "Resources.h"
#include "TNTaskWrapper.h"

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

Streamripper::Streamripper() = default;

std::unique_ptr<Streamripper> Streamripper::create(const QString &streamUrl, const QString &folder,
                                                   QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // The ripper takes its first argument for the address and has no end of
    // options: an address beginning with "-" would be read as an option.
    if (streamUrl.isEmpty())
        return fail(L("The stream address is empty."));
    if (streamUrl.startsWith(QLatin1Char('-')))
        return fail(L("The stream address begins with \"-\", which the ripper would read as an option."));

    std::unique_ptr<Streamripper> recording(new Streamripper);
    const QString ripperPath = Resources::pathForResource(u"streamripper"_s);
    QStringList arguments;
    if (!ripperPath.isEmpty())
        arguments << ripperPath << streamUrl << u"-d"_s << folder;
    recording->m_ripper = TNTaskWrapper::create(recording.get(), TNTaskWrapper::kNoDescriptor,
                                                TNTaskWrapper::kNoDescriptor,
                                                TNTaskWrapper::kNoDescriptor, QString(),
                                                std::nullopt, arguments);
    if (!recording->m_ripper->startProcess()) {
        if (ripperPath.isEmpty())
            return fail(L("The ripper program \"streamripper\" was not found."));
        return fail(Format::format(L("The ripper program could not be started: %@"),
                                   recording->m_ripper->launchError()));
    }
    return recording;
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
    if (m_ripper)
        m_ripper->terminate();
    m_state = kEnded;
    Q_EMIT changed();
}

RecordingStatusText Streamripper::currentState()
{
    const QString blank = u" "_s;
    RecordingStatusText text;
    // A ripper that gave up says why where the song was.
    const QString error = m_parser.errorMessage();
    if (!error.isEmpty())
        text.firstLine = error;
    else
        text.firstLine = m_progress.currentSong.isNull() ? blank : m_progress.currentSong;
    text.secondLine = (m_progress.streamName.isNull() ? blank : m_progress.streamName) + u" ("_s
        + (m_progress.size.isNull() ? blank : m_progress.size) + u" )"_s;
    setDescription(text);
    return m_description;
}

void Streamripper::setDescription(const RecordingStatusText &description)
{
    if (&description != &m_description)
        m_description = description;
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
    if (m_parser.parse(text, m_progress) || m_parser.sawError() != errorBefore)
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
    m_failed = (status != 0 && !stopped) || m_parser.sawError();
    m_progress.size = m_failed ? L("Failed.") : L("Stopped");
    m_state = kEnded;
    m_ended = true;
    Q_EMIT changed();
    Q_EMIT ended();
}
