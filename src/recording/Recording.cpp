/*
 * Stores a recording's description and note, and puts together the details line of its status.
 */
#include "Recording.h"

#include "Localisation.h"
#include "RecordedSize.h"

#include <QStringList>

using namespace Qt::StringLiterals;

RecordingStatusText Recording::currentState()
{
    setDescription(statusText());
    return m_description;
}

void Recording::setDescription(const RecordingStatusText &description)
{
    // description() returns a reference to this member, which a caller may pass back.
    if (&description != &m_description)
        m_description = description;
}

void Recording::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT changed();
}

QString Recording::detailsLine(const QString &source, std::optional<qint64> bytes, bool reconnecting, bool ended,
                               bool failed)
{
    QStringList details;
    if (bytes)
        details << RecordedSize::toText(*bytes);
    // An end outranks reconnecting: "Radio" with 1.2 MB, ended and failed, gives "Radio (1.2 MB,
    // Failed.)".
    if (ended)
        details << (failed ? L("Failed.") : L("Stopped"));
    else if (reconnecting)
        details << L("Reconnecting…");
    return details.isEmpty() ? source : source + u" ("_s + details.join(u", "_s) + u')';
}
