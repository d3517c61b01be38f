#pragma once

#include "CappedFetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class DownloadFileDelegate;

// Fetches one address into a temporary file and reports once to its
// delegate, from an event of its own. It owns itself: create it with new, set
// the delegate in the same event, read the contents inside the callback. It
// deletes itself (and its temporary file) after the callback has returned;
// one still under way when the program ends is deleted with the application
// object, so no partial file is left behind. A body past maxBytes fails the
// download and leaves no file. managerSlot picks the network gateway's
// pooled manager, for downloads meant to run side by side.
class DownloadFile : public QObject
{
    Q_OBJECT
public:
    explicit DownloadFile(const QUrl &url, qint64 maxBytes = CappedFetch::kPageBytes, int managerSlot = 0);
    ~DownloadFile() override;

    QString url() const { return m_url; }
    // The bytes or the text of the temporary file, read anew on each call;
    // null when there is no readable file.
    QByteArray contentsData() const;
    QString contentsString() const;
    QString contentsPath() const { return m_filepath; }

    DownloadFileDelegate *delegate() const { return m_delegate; }
    // keepAlive, when given, is held until the callback has returned, for a
    // delegate whose owner may let go of it while the transfer runs.
    void setDelegate(DownloadFileDelegate *delegate, std::shared_ptr<void> keepAlive = {});

    // The folder the temporary files go to (the system's temporary folder).
    static QString temporaryFolder();
    // The suggested name reduced to one safe path component.
    static QString safeFileName(const QString &suggested);
    // Decodes page text: UTF-8 with a byte-order mark or when valid, else Windows-1252.
    static QString decodeText(const QByteArray &bytes);

private:
    void onHeadersReceived();
    void onReceived(const QByteArray &chunk);
    void onFinished();
    bool decideDestination(const QString &suggestedFilename);
    bool write(const QByteArray &chunk);
    void removeFile();
    void finish(bool ok, const QString &error);
    QString suggestedFilename() const;

    QString m_url;
    CappedFetch *m_download = nullptr;
    QString m_filepath;
    DownloadFileDelegate *m_delegate = nullptr;
    std::shared_ptr<void> m_keepAlive;
    int m_fd = -1;
    QString m_writeError;
    bool m_reported = false;
};
