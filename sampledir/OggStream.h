#pragma once

#include "LiveStream.h"
#include "OggLinks.h"

#include <QStringList>

// A live chained Ogg stream (Vorbis or Opus): the links of OggLinks one
// after the other for ever, each with the next title in its comment
// header, page by page at the audio's pace after a short start burst. A
// client that connects begins at the first page of a link, headers and all.
class OggStream : public LiveStream
{
    Q_OBJECT
public:
    struct Options
    {
        SampleDirectoryServer::OggCodec codec = SampleDirectoryServer::OggCodec::Vorbis;
        int stationId = 0;
        QStringList titles; // one per link, in turn
        Timing timing;
    };

    OggStream(QTcpSocket *socket, const Options &options, ServerState &state, QObject *parent = nullptr);

protected:
    void pump() override;

private:
    void nextLink();

    Options m_options;
    const OggLinks &m_links;
    qint64 m_link = -1;
    qint64 m_linkStartUs = 0; // where the current link begins in the stream's audio time
    QList<OggLinks::TimedPage> m_pages;
    qsizetype m_nextPage = 0;
};
