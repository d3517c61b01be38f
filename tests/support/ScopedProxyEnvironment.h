#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>

// The proxy variables of the test process, as a test sets them: all of
// them cleared (the caller's own proxy must not change a test), then the
// "name=value" assignments given; everything back as it was at the end.
class ScopedProxyEnvironment
{
public:
    explicit ScopedProxyEnvironment(const QByteArrayList &assignments = {});
    ~ScopedProxyEnvironment();
    ScopedProxyEnvironment(const ScopedProxyEnvironment &) = delete;
    ScopedProxyEnvironment &operator=(const ScopedProxyEnvironment &) = delete;

    // Every variable cleared and restored.
    static const QByteArrayList &names();

private:
    QHash<QByteArray, QByteArray> m_saved; // only those that were set
};
