#include "ShoutParser.h"

#include "DownloadFile.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

// Scaffolding: the listing walk is filled in with the scraping work.
ShoutParser::ShoutParser(ShoutParserHost *host, QObject *parent)
    : QObject(parent), appController(host)
{
}
ShoutParser::~ShoutParser() = default;
void ShoutParser::gatherDirectoryForGenre(const QString &genre) { (void)genre; }
void ShoutParser::searchFor(const QString &text) { (void)text; }
void ShoutParser::downloadFileDidFinish(DownloadFile *download) { (void)download; }
void ShoutParser::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    (void)download;
    (void)error;
}
std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByListeners() const { return directory; }
std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByBitrate() const { return directory; }
std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByDescription() const { return directory; }
