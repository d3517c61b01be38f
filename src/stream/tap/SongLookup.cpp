/*
 * Runs two steps in turn, each started by the signal of the one before: the address is resolved to
 * a stream, then that stream is probed for a song. Every path ends in finish(), which stores the
 * result before it emits the signal.
 */
#include "SongLookup.h"

#include "AddressResolver.h"
#include "Localisation.h"
#include "MetadataProbe.h"

SongLookup::SongLookup(const QUrl &address, QObject *parent) : QObject(parent), m_address(address)
{
}

SongLookup::~SongLookup() = default;

void SongLookup::start()
{
    m_resolver = new AddressResolver(m_address, this);
    m_resolver->setFirstOnly(true);
    connect(m_resolver, &AddressResolver::finished, this, &SongLookup::onResolved);
    m_resolver->start();
}

void SongLookup::onResolved()
{
    // Deleted later, not now, because this slot runs from the resolver's own signal and its
    // addresses and error are still read below.
    AddressResolver *resolver = m_resolver;
    m_resolver = nullptr;
    resolver->deleteLater();
    if (resolver->addresses().isEmpty()) {
        finish({}, resolver->errorString());
        return;
    }
    const StreamAddress &stream = resolver->addresses().constFirst();
    if (stream.hls) {
        finish({}, L("HLS stations send no song titles."));
        return;
    }
    m_probe = new MetadataProbe(stream.url, this);
    connect(m_probe, &MetadataProbe::finished, this, &SongLookup::onProbed);
    m_probe->start();
}

void SongLookup::onProbed()
{
    switch (m_probe->outcome()) {
    case MetadataProbe::Outcome::Song:
        // A song outcome may still carry an empty title; only then is a reason given with it.
        finish(m_probe->song(), m_probe->song().isEmpty() ? L("The station names no song now.") : QString());
        break;
    case MetadataProbe::Outcome::NoMetadata: finish({}, L("The station sends no song titles.")); break;
    case MetadataProbe::Outcome::Failed:
    case MetadataProbe::Outcome::Pending: finish({}, m_probe->errorString()); break;
    }
}

void SongLookup::finish(const QString &song, const QString &reason)
{
    // Only the first result counts, so finished() cannot be emitted twice.
    if (m_done)
        return;
    m_done = true;
    m_song = song;
    m_reason = reason;
    Q_EMIT finished(); // resolver and probe signal from events of their own
}
