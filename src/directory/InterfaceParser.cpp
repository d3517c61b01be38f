#include "InterfaceParser.h"

#include "DownloadFile.h"
#include "FrontPageParse.h"
#include "InterfaceParserDelegate.h"
#include "Settings.h"

#include <QUrl>

InterfaceParser::~InterfaceParser()
{
    // A fetch still on its way must not report to a parser that is gone.
    if (m_download)
        m_download->setDelegate(nullptr);
}

void InterfaceParser::generateInterface()
{
    if (m_download)
        m_download->setDelegate(nullptr);
    m_download = new DownloadFile(QUrl(Settings::directoryBaseURL()));
    m_download->setDelegate(this);
}

void InterfaceParser::downloadFileDidFinish(DownloadFile *download)
{
    m_download = nullptr;
    // An unreadable file counts as an empty page.
    baseURLContents = download->contentsString();
    buildInterface();
}

void InterfaceParser::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    (void)download;
    m_download = nullptr;
    m_failureReason = error;
    // Last action: what a failure means (the fatal alert) is the delegate's call.
    if (m_delegate)
        m_delegate->interfaceParserDidFail(this, error);
}

void InterfaceParser::buildInterface()
{
    parseQuickGenres();
    parseAllGenres();
    parseInfo();
    parserDidFinish();
}

void InterfaceParser::parseQuickGenres()
{
    m_quickGenres = FrontPageParse::quickGenres(FrontPageParse::lines(baseURLContents));
}

void InterfaceParser::parseAllGenres()
{
    m_allGenres = FrontPageParse::allGenres(FrontPageParse::lines(baseURLContents));
}

void InterfaceParser::parseInfo()
{
    if (const auto audience = FrontPageParse::audience(FrontPageParse::lines(baseURLContents))) {
        m_listeners = audience->listeners;
        m_servers = audience->servers;
    }
}

void InterfaceParser::parserDidFinish()
{
    // Last action: the delegate may destroy the parser here.
    if (m_delegate)
        m_delegate->interfaceParserDidFinish(this);
}

QList<GenreNode> InterfaceParser::allGenres() const
{
    return FrontPageParse::sortedByGenre(m_allGenres);
}
