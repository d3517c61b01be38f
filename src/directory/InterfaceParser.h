#pragma once

#include "DownloadFileDelegate.h"
#include "GenreNode.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class InterfaceParserDelegate;

// Reads the directory's front page once: quick genres, the genre tree and the
// audience figures.
class InterfaceParser : public DownloadFileDelegate
{
public:
    InterfaceParser() = default;
    virtual ~InterfaceParser();
    InterfaceParser(const InterfaceParser &) = delete;
    InterfaceParser &operator=(const InterfaceParser &) = delete;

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
    // Why the last fetch failed (empty when none has).
    QString failureReason() const { return m_failureReason; }

    InterfaceParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(InterfaceParserDelegate *delegate) { m_delegate = delegate; }

private:
    QString baseURLContents;
    QStringList m_quickGenres;
    QList<GenreNode> m_allGenres;
    QString m_listeners;
    QString m_servers;
    QString m_failureReason;
    InterfaceParserDelegate *m_delegate = nullptr;
    QPointer<DownloadFile> m_download; // the fetch on its way, not owned
};
