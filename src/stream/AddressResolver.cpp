#include "AddressResolver.h"

#include "AddressProbe.h"
#include "Localisation.h"
#include "WebAddress.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

} // namespace

AddressResolver::AddressResolver(const QUrl &address, QObject *parent) : QObject(parent), m_address(address)
{
}

AddressResolver::~AddressResolver() = default; // the probe, a child, ends its connection

void AddressResolver::start()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    m_pending.append(Pending{StreamAddress{m_address, false, QString()}, 1});
    probeNext();
}

void AddressResolver::findNext()
{
    if (!m_started || m_running)
        return;
    m_running = true;
    probeNext();
}

void AddressResolver::probeNext()
{
    while (!m_pending.isEmpty() && m_fetches < kMaxFetches) {
        m_current = m_pending.takeFirst();
        // A playlist naming one already looked at (itself, through another) adds nothing.
        const QUrl key = WebAddress::asHttp(m_current.entry.url).adjusted(QUrl::RemoveFragment);
        if (m_fetched.contains(key))
            continue;
        m_fetched.insert(key);
        ++m_fetches;
        m_probe = new AddressProbe(m_current.entry.url, this);
        m_probe->setLimits(m_limits);
        connect(m_probe, &AddressProbe::finished, this, &AddressResolver::onProbeFinished);
        // The probe reports from an event of its own, even for an address it cannot fetch.
        m_probe->start();
        return;
    }
    finish();
}

void AddressResolver::onProbeFinished()
{
    AddressProbe *probe = m_probe;
    m_probe = nullptr;
    // It is inside its own event now: it goes once that has returned,
    // even should this resolver be deleted first.
    probe->setParent(nullptr);
    probe->deleteLater();
    const StreamAddress &entry = m_current.entry;
    switch (probe->result()) {
    case AddressProbe::Result::Stream:
    case AddressProbe::Result::Hls:
        if (found({WebAddress::asHttp(entry.url), probe->result() == AddressProbe::Result::Hls, entry.title,
                   probe->isOgg(), probe->oggCodec()})) {
            finish();
            return;
        }
        break;
    case AddressProbe::Result::Playlist: {
        if (m_current.depth > kMaxDepth) {
            noteFailure(Failure::TooDeep, L("The playlist leads through too many further playlists."));
            break;
        }
        const StreamAddresses entries = probe->entries().mid(0, kMaxEntriesFollowed);
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            StreamAddress next = entries.at(i);
            // An entry without a title of its own keeps the one that named its playlist.
            if (next.title.isEmpty())
                next.title = entry.title;
            m_pending.prepend(Pending{next, m_current.depth + 1});
        }
        break;
    }
    case AddressProbe::Result::Failed:
        noteFailure(probe->failure(), probe->errorString());
        break;
    case AddressProbe::Result::Pending:
        break;
    }
    probeNext();
}

bool AddressResolver::found(const StreamAddress &address)
{
    const bool known = std::any_of(m_addresses.cbegin(), m_addresses.cend(),
                                   [&](const StreamAddress &a) { return a.url == address.url; });
    if (known)
        return false;
    m_addresses.append(address);
    return m_firstOnly;
}

void AddressResolver::noteFailure(Failure failure, const QString &why)
{
    // The first one met is the one told, should nothing be found at all.
    if (m_failure != Failure::None)
        return;
    m_failure = failure;
    m_errorString = why;
}

void AddressResolver::finish()
{
    m_running = false;
    if (!m_firstOnly)
        m_pending.clear();
    if (!m_addresses.isEmpty()) {
        m_failure = Failure::None;
        m_errorString.clear();
    } else if (m_failure == Failure::None) {
        m_failure = Failure::NoStream;
        m_errorString = L("The playlist names no stream.");
    }
    QMetaObject::invokeMethod(this, &AddressResolver::finished, Qt::QueuedConnection);
}
