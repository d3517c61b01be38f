#include "InterfaceParser.h"

#include "DownloadFile.h"
#include "InterfaceParserDelegate.h"
#include "Settings.h"

// Scaffolding: the front-page parse is filled in with the scraping work.
void InterfaceParser::generateInterface()
{
    (new DownloadFile(QUrl(Settings::directoryBaseURL())))->setDelegate(this);
}
void InterfaceParser::downloadFileDidFinish(DownloadFile *download) { (void)download; }
void InterfaceParser::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    (void)download;
    (void)error;
}
void InterfaceParser::buildInterface() {}
void InterfaceParser::parseQuickGenres() {}
void InterfaceParser::parseAllGenres() {}
void InterfaceParser::parseInfo() {}
void InterfaceParser::parserDidFinish()
{
    if (m_delegate)
        m_delegate->interfaceParserDidFinish(this);
}
QList<GenreNode> InterfaceParser::allGenres() const { return m_allGenres; }
