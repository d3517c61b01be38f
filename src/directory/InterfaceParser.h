#pragma once

#include "DownloadFileDelegate.h"
#include "GenreNode.h"

#include <QList>
#include <QString>
#include <QStringList>

class InterfaceParserDelegate;

// Reads the directory's front page once: quick genres, the genre tree and the
// audience figures. A front page that cannot be fetched ends the application.
class InterfaceParser : public DownloadFileDelegate
{
public:
    InterfaceParser() = default;
    virtual ~InterfaceParser() = default;

    void generateInterface();

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    void buildInterface();
    void parseQuickGenres();
    void parseAllGenres();
    void parseInfo();
    void parserDidFinish();

    // Parses a page directly, as if it had been downloaded (no delegate call).
    void setBaseURLContents(const QString &page) { baseURLContents = page; }

    const QStringList &quickGenres() const { return m_quickGenres; }
    // The root genres sorted by name, ignoring case.
    QList<GenreNode> allGenres() const;
    QString listeners() const { return m_listeners; }
    QString servers() const { return m_servers; }

    InterfaceParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(InterfaceParserDelegate *delegate) { m_delegate = delegate; }

private:
    QString baseURLContents;
    QStringList m_quickGenres;
    QList<GenreNode> m_allGenres;
    QString m_listeners;
    QString m_servers;
    InterfaceParserDelegate *m_delegate = nullptr;
};
