#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the update feed says: an XML property list whose root is a
// dictionary; only its "latest" entry matters.
class UpdateFeed
{
public:
    // The feed in `body`, or nothing when it is not an XML property list
    // with a dictionary at its root.
    static std::optional<UpdateFeed> fromXml(const QByteArray &body);

    // "latest" when it is a string; nothing when it is absent or of another type.
    const std::optional<QString> &latest() const { return m_latest; }

    // Equality, not ordering: an older "latest" or none at all does not name it.
    bool names(const QString &version) const { return m_latest && *m_latest == version; }

private:
    std::optional<QString> m_latest;
};
