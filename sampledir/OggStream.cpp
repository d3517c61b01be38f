/*
 * Sends chained Ogg links by time: pump() writes the pages whose audio is due and has nextLink()
 * fetch another link when one runs out.
 */
#include "OggStream.h"

OggStream::OggStream(QTcpSocket *socket, const Options &options, ServerState &state, QObject *parent)
    : LiveStream(socket, options.timing, state, parent), m_options(options), m_links(OggLinks::instance(options.codec))
{
    // One empty title keeps the modulo in nextLink() from dividing by zero.
    if (m_options.titles.isEmpty())
        m_options.titles.append(QString());
    // Must come before begin(), which pumps at once.
    nextLink();
    begin();
}

void OggStream::nextLink()
{
    if (m_link >= 0)
        m_linkStartUs += m_links.durationUs(m_link);
    ++m_link;
    const QString &title = m_options.titles.at(int(m_link % m_options.titles.size()));
    m_pages = m_links.link(m_link, OggLinks::serial(m_options.stationId, m_link), title);
    m_nextPage = 0;
}

void OggStream::pump()
{
    const qint64 dueUs = dueMs() * 1000;
    while (mayWrite()) {
        if (m_nextPage == m_pages.size())
            nextLink();
        const OggLinks::TimedPage &page = m_pages.at(m_nextPage);
        // A page goes once the client is due all of its audio.
        if (m_linkStartUs + page.endUs > dueUs)
            break;
        write(page.bytes);
        ++m_nextPage;
    }
}
