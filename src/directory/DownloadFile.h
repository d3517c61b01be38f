#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class DownloadFileDelegate;
class QNetworkReply;
class QNetworkRequest;

// Fetches one address into a temporary file and reports once to its
// delegate. It owns itself: create it with new, set the delegate in the same
// event, read the contents inside the callback. It deletes itself (and its
// temporary file) after the callback has returned.
class DownloadFile : public QObject
{
    Q_OBJECT
public:
    explicit DownloadFile(const QUrl &url);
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
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    bool decideDestination(const QString &suggestedFilename);
    bool writeAvailable();
    void finish(bool ok, const QString &error);
    QString suggestedFilename() const;

    QString m_url;
    QPointer<QNetworkReply> m_download;
    QString m_filepath;
    DownloadFileDelegate *m_delegate = nullptr;
    std::shared_ptr<void> m_keepAlive;
    int m_fd = -1;
    QString m_writeError;
    bool m_reported = false;
};
