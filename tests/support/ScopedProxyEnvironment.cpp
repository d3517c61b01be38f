/*
 * Clears a fixed list of proxy variables on construction, remembering those that were set, applies
 * the given assignments, and puts the earlier state back on destruction.
 */
#include "ScopedProxyEnvironment.h"

#include <QtGlobal>

const QByteArrayList &ScopedProxyEnvironment::names()
{
    static const QByteArrayList list = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                        "ALL_PROXY",  "ftp_proxy",  "FTP_PROXY",   "no_proxy",    "NO_PROXY"};
    return list;
}

ScopedProxyEnvironment::ScopedProxyEnvironment(const QByteArrayList &assignments)
{
    for (const QByteArray &name : names()) {
        if (qEnvironmentVariableIsSet(name.constData()))
            m_saved.insert(name, qgetenv(name.constData()));
        qunsetenv(name.constData());
    }
    for (const QByteArray &assignment : assignments) {
        const qsizetype equals = assignment.indexOf('=');
        // Names outside the list would never be restored. Only the first '=' splits, so values may
        // contain more.
        Q_ASSERT(equals > 0 && names().contains(assignment.first(equals)));
        qputenv(assignment.first(equals).constData(), assignment.sliced(equals + 1));
    }
}

ScopedProxyEnvironment::~ScopedProxyEnvironment()
{
    // Walks the full list, not just m_saved, so variables that were unset before become unset
    // again.
    for (const QByteArray &name : names()) {
        if (m_saved.contains(name))
            qputenv(name.constData(), m_saved.value(name));
        else
            qunsetenv(name.constData());
    }
}
