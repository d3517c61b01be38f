/*
 * Cuts labels, tags and brackets out of lines of the directory's pages, maps genre names to query
 * words and swaps the schemes of stream addresses. The marker trimmers share two helpers: one
 * keeps what follows a marker, the other deletes the marker alone. Both return the text unchanged
 * when the marker is absent, so calls can be chained over lines that lack a label.
 * StationWalk::walk() chains them for each station block, and PageCount::read() gets its number
 * through intValue().
 */
#include "NSStringEx.h"

#include <climits>

namespace {

// Everything after the first occurrence of marker; s itself when absent.
QString keepAfterFirst(const QString &s, QLatin1StringView marker)
{
    const qsizetype at = s.indexOf(marker);
    return at < 0 ? s : s.mid(at + marker.size());
}

// s without the first occurrence of marker.
QString removeFirst(const QString &s, QLatin1StringView marker)
{
    const qsizetype at = s.indexOf(marker);
    if (at < 0)
        return s;
    QString result = s;
    result.remove(at, marker.size());
    return result;
}

// Everything up to and including the first ":" replaced by scheme.
QString replaceScheme(const QString &s, QLatin1StringView scheme)
{
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    // Only the first colon counts, so a port further on survives. The scheme passed in has to
    // bring its own colon.
    return colon < 0 ? s : scheme + s.mid(colon + 1);
}

// Trailing slashes are passed over first, so "a/b/" gives "b": end drops from 4 to 3, the slash is
// found at 1, and one character is taken from position 2. Text made of slashes alone gives "/".
QString lastPathComponent(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char('/'))
        --end;
    if (end == 0)
        return s.isEmpty() ? s : QStringLiteral("/");
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'), end - 1);
    return s.mid(slash + 1, end - slash - 1);
}

struct GenreMapping
{
    QLatin1StringView display;
    QLatin1StringView query;
};

// Queries are kept percent-escaped, ready for the address. Display names are compared whole, so
// the blank that starts " Reggae/Island" is part of that key.
constexpr GenreMapping kGenres[] = {
    {QLatin1StringView("Dance/House"), QLatin1StringView("Dance")},
    {QLatin1StringView("The '80s"), QLatin1StringView("80s")},
    {QLatin1StringView("The '70s"), QLatin1StringView("70s")},
    {QLatin1StringView("Western Swing"), QLatin1StringView("Western%20Swing")},
    {QLatin1StringView("New Country"), QLatin1StringView("New%20Country")},
    {QLatin1StringView("Drum and Bass"), QLatin1StringView("Drum%20and%20Bass")},
    {QLatin1StringView("Acid Jazz"), QLatin1StringView("Acid%20Jazz")},
    {QLatin1StringView("Hip-Hop/Rap"), QLatin1StringView("Hip%20Hop")},
    {QLatin1StringView("Old School"), QLatin1StringView("Old%20School")},
    {QLatin1StringView("New School"), QLatin1StringView("New%20School")},
    {QLatin1StringView("Top 40"), QLatin1StringView("Top%2040")},
    {QLatin1StringView("R&B/Soul"), QLatin1StringView("R%26B/Soul")},
    {QLatin1StringView("Spoken Word"), QLatin1StringView("Spoken%20Word")},
    {QLatin1StringView(" Reggae/Island"), QLatin1StringView("Reggae")},
    {QLatin1StringView("Middle Eastern"), QLatin1StringView("Middle%20Eastern")},
    {QLatin1StringView("Film/Show"), QLatin1StringView("Film")},
};

} // namespace

namespace NSStringEx {

QString trimWhitespace(const QString &s)
{
    return s.trimmed();
}

// Tags go first, so a label split by markup is in one piece when trimCurrentSong() looks for it.
// Blanks go last, because removing a label or "&nbsp;" can expose new ones. "<td>Now Playing:
// <b>Song</b></td>" becomes "Now Playing: Song", then "Song".
QString trimHTML(const QString &s)
{
    QString out;
    out.reserve(s.size());
    int depth = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        else if (depth == 0)
            out.append(c);
    }
    return trimWhitespace(trimNBSP(trimCurrentSong(out)));
}

// For a station's description, "[Jazz] CLUSTER Radio" becomes " CLUSTER Radio" here and " Radio"
// in trimCluster(); trimHTML() then takes the blank.
QString trimBrackets(const QString &s) { return keepAfterFirst(s, QLatin1StringView("]")); }
QString trimCluster(const QString &s) { return removeFirst(s, QLatin1StringView("CLUSTER ")); }
QString trimNBSP(const QString &s) { return removeFirst(s, QLatin1StringView("&nbsp;")); }
QString trimQuotes(const QString &s) { return removeFirst(s, QLatin1StringView("\"")); }
QString trimCurrentSong(const QString &s) { return keepAfterFirst(s, QLatin1StringView("Now Playing: ")); }
QString trimListeners(const QString &s) { return removeFirst(s, QLatin1StringView("Listeners - ")); }
QString trimServers(const QString &s) { return removeFirst(s, QLatin1StringView("Servers - ")); }
QString trimSubGenre(const QString &s) { return keepAfterFirst(s, QLatin1StringView("- ")); }
QString trimTuneURL(const QString &s) { return keepAfterFirst(s, QLatin1StringView("=")); }

bool isRootGenre(const QString &s)
{
    // Texts shorter than two characters cannot carry the sub-genre mark.
    return !s.startsWith(QLatin1StringView("- "));
}

bool containsString(const QString &s, const QString &t)
{
    // An empty t counts as contained, even in an empty s.
    return t.isEmpty() || s.contains(t, Qt::CaseInsensitive);
}

// A name without an entry comes back as it is, so escaping it is left to the caller.
QString validGenre(const QString &s)
{
    for (const GenreMapping &g : kGenres) {
        if (s == g.display)
            return g.query;
    }
    return s;
}

QString escapeSpaceInURL(const QString &s)
{
    QString result = s;
    return result.replace(QLatin1Char(' '), QLatin1StringView("%20"));
}

QString hyperToIcy(const QString &s)
{
    return replaceScheme(s, QLatin1StringView("icy:"));
}

QString icyToHyper(const QString &s)
{
    QString result = replaceScheme(s, QLatin1StringView("http:"));
    if (lastPathComponent(result).contains(QLatin1Char(':')))
        result.append(QLatin1Char('/'));
    return result;
}

int intValue(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t')
                            || s.at(i) == QLatin1Char('\n') || s.at(i) == QLatin1Char('\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (s.at(i).unicode() - '0');
        // Checked after every digit, so value never exceeds ten times INT_MAX plus nine, which
        // long long holds. "-2147483648" also leaves here, with INT_MIN as its exact value.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace NSStringEx
