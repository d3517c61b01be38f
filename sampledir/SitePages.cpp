/*
 * Builds three small documents as UTF-8 bytes by joining fixed markup with the caller's values.
 */
#include "SitePages.h"

using namespace Qt::StringLiterals;

QByteArray SitePages::updateFeed(const QString &latestVersion)
{
    // Escaping keeps the XML well-formed: a version of 1&2 goes out as 1&amp;2.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>latest</key>\n\t<string>"
        + latestVersion.toHtmlEscaped().toUtf8() + "</string>\n</dict>\n</plist>\n";
}

QByteArray SitePages::homePage(const QString &baseUrl)
{
    // Escaped with its quotes, since it lands inside href attributes. Both links add a path that
    // starts with a slash, so the base must not end in one.
    const QString base = baseUrl.toHtmlEscaped();
    return (u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tunora</title></head>\n<body>\n"_s
            u"<h1>Tunora</h1>\n"_s
            u"<p>A desktop client for an internet radio directory: browse genres, play stations, record them.</p>\n"_s
            u"<p>This is the sample directory that comes with it: <a href=\""_s + base + u"/\">browse it</a>, "_s
            u"or see the <a href=\""_s + base + u"/tunora/updates.xml\">update feed</a>.</p>\n"_s
            u"</body></html>\n"_s)
        .toUtf8();
}

QByteArray SitePages::errorPage(int status, const QByteArray &reason)
{
    // Status 404 with the reason Not Found gives "404 Not Found", used as title and heading alike.
    const QByteArray title = QByteArray::number(status) + ' ' + reason;
    return "<html><head><title>" + title + "</title></head>\n<body><h1>" + title + "</h1></body></html>\n";
}
