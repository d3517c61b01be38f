#pragma once

#include "DirectoryEntry.h"
#include "DownloadFileDelegate.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ShoutParserDelegate;
class ShoutParserHost;

// Turns a genre or a search into the list of stations the directory shows
// for it: fetches every result page, walks the text, builds the entries.
class ShoutParser : public QObject, public DownloadFileDelegate
{
    Q_OBJECT
public:
    explicit ShoutParser(ShoutParserHost *appController, QObject *parent = nullptr);
    ~ShoutParser() override;

    void gatherDirectoryForGenre(const QString &genre);
    void searchFor(const QString &text);

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    // No list (nullopt) before the first listing has been parsed.
    std::optional<QList<DirectoryEntry>> directorySortedByListeners() const;
    std::optional<QList<DirectoryEntry>> directorySortedByBitrate() const;
    std::optional<QList<DirectoryEntry>> directorySortedByDescription() const;

    ShoutParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(ShoutParserDelegate *delegate) { m_delegate = delegate; }

private:
    ShoutParserHost *appController = nullptr;
    std::optional<QList<DirectoryEntry>> directory;
    ShoutParserDelegate *m_delegate = nullptr;
};
