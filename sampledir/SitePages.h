#pragma once

#include <QByteArray>
#include <QString>

// The project's own pages beside the directory: the update feed, the home
// page and the small error pages.
class SitePages
{
public:
    static QByteArray updateFeed(const QString &latestVersion);
    static QByteArray homePage(const QString &baseUrl);
    static QByteArray errorPage(int status, const QByteArray &reason);
};
