#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AddressResolver;
class MetadataProbe;

// One station's song now: its address resolved to its first stream (a
// playlist's first entry that answers), then that stream probed for its
// first title. HLS streams name none.
class SongLookup : public QObject
{
    Q_OBJECT
public:
    explicit SongLookup(const QUrl &address, QObject *parent = nullptr);
    ~SongLookup() override;

    void start();
    QUrl address() const { return m_address; }
    // After finished(): the title, empty when there is none.
    QString song() const { return m_song; }
    // After finished(): why there is no title, if there is none.
    QString reason() const { return m_reason; }

Q_SIGNALS:
    // Once, from an event of its own.
    void finished();

private:
    void onResolved();
    void onProbed();
    void finish(const QString &song, const QString &reason);

    QUrl m_address;
    QPointer<AddressResolver> m_resolver;
    QPointer<MetadataProbe> m_probe;
    QString m_song;
    QString m_reason;
    bool m_done = false;
};
