/*
 * Turns catalogue data into complete HTML documents, built up as one string and returned as UTF-8.
 * The front page offers the genres and shows the totals. A result page runs a search or a genre
 * listing, cuts one page out of the stations found, and writes paging links and a table row for
 * each station in it. Nothing is kept between calls, so the methods may be called in any order.
 */
#include "DirectoryPages.h"

#include "Catalogue.h"

#include <QLocale>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Names go into text as the page shows them; the parsers keep entities, so
// '&' stays as it is in genre names (the program maps "R&B/Soul" itself).
QString escapeAngles(const QString &text)
{
    QString out = text;
    out.replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return out;
}

// Also turns double quotes into entities, which escapeHtml() does not, so a value cannot end the
// quoted attribute it stands in.
QString attribute(const QString &text)
{
    return text.toHtmlEscaped();
}

QString grouped(qint64 n)
{
    // The locale is fixed so that 12345 reads "12,345" whatever the machine's own settings are.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// Keeps the search or genre and the page size of the query and changes only the start.
// Percent-encoding turns the '&' of "R&B" into "%26", so that it does not split the query; the
// separators are written as entities because the link stands inside an HTML attribute.
QString listingHref(const DirectoryPages::Query &q, int startat)
{
    const QByteArray key = q.search.isEmpty() ? "sgenre=" : "s=";
    const QString value = q.search.isEmpty() ? q.genre : q.search;
    return u"/directory/index.phtml?"_s + QLatin1StringView(key)
        + QString::fromLatin1(QUrl::toPercentEncoding(value)) + u"&amp;startat="_s
        + QString::number(startat) + u"&amp;numresult="_s + QString::number(q.numresult);
}

void appendStation(QString &page, const Catalogue::Station &s)
{
    page += u"<tr><td class=\"play\"><a href=\"/sbin/shoutcast-playlist.pls?rn="_s + QString::number(s.id)
        + u"&file=filename.pls\">Tune in</a></td>\n"_s;
    page += u"<td class=\"desc\">\n"_s;
    // Root genre names may begin with a blank, which would otherwise show inside the brackets.
    page += u"<b>["_s + DirectoryPages::escapeHtml(s.genre.trimmed())
        + u"] <a href=\"http://example.invalid/station/"_s + QString::number(s.id)
        + u"\" target=\"_blank\">"_s + DirectoryPages::escapeHtml(s.name) + u"</a></b>\n"_s;
    if (s.song.isEmpty()) {
        page += u"<font class=\"song\"></font>\n"_s;
    } else {
        page += u"<font class=\"song\">Now Playing: "_s + DirectoryPages::escapeHtml(s.song) + u"</font>\n"_s;
        page += u"</td>\n"_s;
    }
    page += u"<td class=\"usage\">"_s + s.usage() + u"</td>\n"_s;
    page += u"<td class=\"spacer\"></td>\n"_s;
    // An unknown bit rate (0) leaves the cell empty instead of showing a number.
    page += u"<td class=\"bitrate\">"_s + (s.bitrate > 0 ? QString::number(s.bitrate) : QString())
        + u"</td></tr>\n"_s;
}

} // namespace

QString DirectoryPages::escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // One pass over the source text, so the '&' of an entity just written is not escaped again.
    for (const QChar c : text) {
        if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else if (c == u'&')
            out += u"&amp;"_s;
        else
            out += c;
    }
    return out;
}

QByteArray DirectoryPages::frontPage() const
{
    QString page;
    page += u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"_s
            u"<title>Tunora sample directory</title></head>\n<body>\n"_s
            u"<h1>Tunora sample directory</h1>\n"_s
            u"<form action=\"/directory/index.phtml\" method=\"get\">\n"_s;

    page += u"<select name=\"quickgenre\" onchange=\"location='/directory/index.phtml?sgenre='+encodeURIComponent(this.value)\">\n"_s;
    page += u"<option value=\"TopTen\" selected>Quick Genre\n"_s;
    page += u"<option value=\"\">------------\n"_s;
    for (const QString &quick : m_catalogue.quickGenres())
        page += u"<option value=\""_s + attribute(quick) + u"\">"_s + escapeAngles(quick) + u"</option>\n"_s;
    page += u"</select>\n"_s;

    page += u"<SELECT name=\"sgenre\" class=\"choose\">\n"_s;
    page += u"<OPTION VALUE=\"\" SELECTED>-- Choose a genre --\n"_s;
    for (const Catalogue::Genre &root : m_catalogue.rootGenres()) {
        // The value loses the blanks around the name while the label keeps them; genreNamed()
        // accepts the trimmed form.
        page += u"<OPTION VALUE=\""_s + attribute(root.name.trimmed()) + u"\">"_s + escapeAngles(root.name) + u'\n';
        for (const QString &sub : root.subGenres)
            page += u"<OPTION VALUE=\""_s + attribute(sub) + u"\">- "_s + escapeAngles(sub) + u'\n';
    }
    page += u"</SELECT><br>\n"_s;
    page += u"<input type=\"submit\" value=\"Go\">\n</form>\n"_s;

    page += u"<table class=\"audience\"><tr>\n"_s;
    page += u"<td><b>Listeners - "_s + grouped(m_catalogue.totalListeners()) + u"<br>Servers - "_s
        + grouped(m_catalogue.stationCount()) + u"</b></td>\n"_s;
    page += u"</tr></table>\n</body></html>\n"_s;
    return page.toUtf8();
}

QByteArray DirectoryPages::resultPage(const Query &q) const
{
    const bool searching = !q.search.isEmpty();
    const QList<Catalogue::Station> all = searching ? m_catalogue.search(q.search) : m_catalogue.listing(q.genre);
    // At least one station per page, as this is a divisor below; a negative start becomes 0, as it
    // is used as an index.
    const int perPage = std::max(1, q.numresult);
    const int startat = std::max(0, q.startat);
    // Rounds up: 250 stations at 100 a page give (250 + 99) / 100 = 3. An empty result still
    // counts as one page.
    const int pages = std::max(1, int((all.size() + perPage - 1) / perPage));
    const int pageNumber = startat / perPage + 1;
    // "TopTen" is no genre, so genreNamed() would give an empty heading for it. An alias is shown
    // under its catalogue name.
    const QString heading = searching ? u"Search results"_s
        : q.genre == "TopTen"_L1 ? u"TopTen"_s
                                 : escapeHtml(m_catalogue.genreNamed(q.genre).trimmed());

    QString page;
    page += u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"_s
            u"<title>Tunora sample directory: "_s + heading + u"</title></head>\n<body>\n"_s
            u"<table class=\"listing\">\n<tr>\n"_s;
    // The page count comes before anything else: the parser takes the first
    // line that looks like it.
    page += u"<td class=\"pages\">Page "_s + QString::number(pageNumber) + u" of "_s + QString::number(pages)
        + u" &nbsp;|"_s;
    // A start of 50 with 100 a page links back to 0, not to -50.
    if (startat > 0)
        page += u" <a href=\""_s + listingHref(q, std::max(0, startat - perPage)) + u"\">previous</a>"_s;
    if (startat + perPage < all.size())
        page += u" <a href=\""_s + listingHref(q, startat + perPage) + u"\">next</a>"_s;
    page += u"</td>\n</tr>\n"_s;

    // With a start past the last station the loop does not run, and the table has no station rows.
    const qsizetype end = std::min<qsizetype>(all.size(), qsizetype(startat) + perPage);
    for (qsizetype i = startat; i < end; ++i)
        appendStation(page, all.at(i));

    page += u"</table>\n</body></html>\n"_s;
    return page.toUtf8();
}
