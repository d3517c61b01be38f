#include "Recording.h"

RecordingStatusText Recording::currentState()
{
    setDescription(statusText());
    return m_description;
}

void Recording::setDescription(const RecordingStatusText &description)
{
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
