/*
 * Turns a text of genres, aliases and name words into a made-up but repeatable set of stations,
 * and answers lookups on it. fromText collects the lines, then generateStations must run before
 * buildListings, which sorts the stations into one list per genre and a top ten. The random
 * numbers start from a fixed seed, so the same text gives the same stations on each run. After
 * that the lookups only read, except that search fills its keys and a result cache, guarded by a
 * once-flag and a mutex.
 */
#include "Catalogue.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// splitmix64: tiny, and the same sequence on every platform and Qt version,
// which the standard engines behind QRandomGenerator do not promise.
class FixedRandom
{
public:
    explicit FixedRandom(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, so below(10) < 6 holds for six values in ten. n must be above zero, which
    // also means pick needs a non-empty list.
    int below(int n) { return int(next() % quint64(n)); }
    template<typename T>
    const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

private:
    quint64 m_state;
};

// Changing the seed, or adding, removing or moving a draw in generateStations, changes the
// stations that follow from it.
constexpr quint64 catalogueSeed = 0x7475'6e6f'7261'0001ull;
constexpr int firstStationId = 1000;
constexpr int titlesPerStream = 6;
constexpr qsizetype kRememberedSearches = 64;

const QList<int> maxListenerChoices = {10, 16, 20, 25, 32, 50, 64, 100, 128, 150, 200, 250, 300, 500, 1000, 2000, 5000};
// Repeats are weights: 128 stands four times among 18 values, so about 22 percent of the stations
// get it.
const QList<int> bitrateChoices = {0, 24, 32, 48, 56, 64, 80, 96, 112, 128, 128, 128, 128, 160, 192, 192, 256, 320};

// One line of the catalogue file: a keyword, quoted strings and numbers.
struct CatalogueLine
{
    QString keyword;
    QStringList strings;
    QList<int> numbers;
};

// Splits one line by blanks outside quotes. For example, sub "Acid Jazz" 12 gives the keyword sub,
// one string and the number 12. Strings and numbers go to separate lists, so their order relative
// to each other is lost. Returns false for an unclosed quote or a word that is no int, such as
// 12x; out may then be half filled.
bool splitLine(const QString &line, CatalogueLine *out)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && line.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    while (i < n && !line.at(i).isSpace())
        out->keyword.append(line.at(i++));
    for (skipBlanks(); i < n; skipBlanks()) {
        if (line.at(i) == u'"') {
            QString text;
            for (++i; i < n && line.at(i) != u'"'; ++i) {
                // A backslash takes the next character as it is, so a quote can stand inside a
                // string.
                if (line.at(i) == u'\\' && i + 1 < n)
                    ++i;
                text.append(line.at(i));
            }
            if (i >= n)
                return false; // unterminated string
            ++i;
            out->strings.append(text);
        } else {
            QString word;
            while (i < n && !line.at(i).isSpace())
                word.append(line.at(i++));
            bool ok = false;
            out->numbers.append(word.toInt(&ok));
            if (!ok)
                return false;
        }
    }
    return true;
}

// Most listeners first, and the lower id first among equals. Ids are unique, so the order is total
// and the unstable sorts below still give one fixed result.
bool listenerOrder(const Catalogue::Station &a, const Catalogue::Station &b)
{
    if (a.listeners != b.listeners)
        return a.listeners > b.listeners;
    return a.id < b.id;
}

QString folded(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

// Text as search compares it: without accents (the marks a canonical
// decomposition splits off) and case-folded, so "cafe" finds "CAFÉ".
QString searchKey(const QString &text)
{
    QString key = text.normalized(QString::NormalizationForm_D);
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return key.toCaseFolded();
}

} // namespace

QString Catalogue::Station::usage() const
{
    return QString::number(listeners) + u'/' + QString::number(maxListeners);
}

const Catalogue &Catalogue::builtIn()
{
    // Built on the first call and kept for the life of the program; the language makes concurrent
    // first calls wait for the one that builds it.
    static const Catalogue catalogue = [] {
        QFile file(u":/sampledir/catalogue.txt"_s);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The sample directory's catalogue is missing from the resources");
        QString error;
        Catalogue c = fromText(file.readAll(), &error);
        // fromText clears the error on success, so any text left here means the catalogue was
        // rejected.
        if (!error.isEmpty())
            qFatal("The sample directory's catalogue is broken: %s", qPrintable(error));
        return c;
    }();
    return catalogue;
}

// Reads the whole text or nothing: the first bad line returns an empty catalogue, with the reason
// in error unless that is null. Blank lines and lines starting with # are skipped but still
// counted, so reported line numbers match the text.
Catalogue Catalogue::fromText(const QByteArray &text, QString *error)
{
    Catalogue c;
    // Kept in file order, because the shuffle starts from it: moving a genre line changes which
    // station gets which genre.
    QList<QPair<QString, int>> counts;
    QStringList first, second;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    auto fail = [&](int lineNumber, const QString &why) {
        if (error)
            *error = u"line %1: %2"_s.arg(lineNumber).arg(why);
        return Catalogue();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        CatalogueLine parsed;
        if (!splitLine(line, &parsed))
            return fail(i + 1, u"cannot read the line"_s);
        const QString &k = parsed.keyword;
        const auto shape = [&](int strings, int numbers) {
            return parsed.strings.size() == strings && parsed.numbers.size() == numbers;
        };
        if ((k == "root"_L1 || k == "sub"_L1) && shape(1, 1) && parsed.numbers.first() >= 0) {
            const QString name = parsed.strings.first();
            if (name.trimmed().isEmpty() || name.contains(u']') || name.contains(u'<') || name.contains(u'>'))
                return fail(i + 1, u"unusable genre name"_s);
            // A sub-genre belongs to the root read last, so the order of these lines carries the
            // hierarchy.
            if (k == "root"_L1)
                c.m_roots.append(Genre{name, {}});
            else if (c.m_roots.isEmpty())
                return fail(i + 1, u"sub-genre before any root genre"_s);
            else
                c.m_roots.last().subGenres.append(name);
            counts.append({name, parsed.numbers.first()});
        } else if (k == "alias"_L1 && shape(2, 0)) {
            c.m_aliases.insert(parsed.strings.at(0), parsed.strings.at(1));
        } else if (k == "quick"_L1 && shape(1, 0)) {
            c.m_quickGenres.append(parsed.strings.first());
        } else if (k == "first"_L1 && shape(1, 0)) {
            first.append(parsed.strings.first());
        } else if (k == "second"_L1 && shape(1, 0)) {
            second.append(parsed.strings.first());
        } else if ((k == "artist"_L1 || k == "title"_L1) && shape(1, 0)) {
            // Streams may announce songs in Windows-1252 (a superset of
            // ISO-8859-1); the pages show them as they are, so both must
            // tell the same song.
            const QString word = parsed.strings.first();
            // toLatin1 replaces what it cannot hold, so the round trip changes such a word: é
            // passes, the euro sign is refused.
            if (QString::fromLatin1(word.toLatin1()) != word)
                return fail(i + 1, u"song words must be ISO-8859-1 letters"_s);
            (k == "artist"_L1 ? c.m_artists : c.m_titles).append(word);
        } else {
            // Also reached by a known keyword with the wrong number of values or a negative
            // station count.
            return fail(i + 1, u"unknown entry"_s);
        }
    }
    // Drawing from an empty word list would divide by zero in below, so this must be settled
    // before any station is made. A text without genres needs no words.
    if (!counts.isEmpty() && (first.isEmpty() || second.isEmpty() || c.m_artists.isEmpty() || c.m_titles.isEmpty()))
        return fail(lines.size(), u"station or song words missing"_s);
    // Names that differ only in case or outer blanks share a key, and the later one wins.
    for (const auto &[genre, count] : std::as_const(counts)) {
        Q_UNUSED(count);
        c.m_foldedNames.insert(folded(genre), genre);
    }
    // Checked only after all lines are read, so an alias may stand above the genre it points to.
    for (auto it = c.m_aliases.cbegin(); it != c.m_aliases.cend(); ++it) {
        if (!c.m_foldedNames.contains(folded(it.value())))
            return fail(lines.size(), u"alias for an unknown genre: "_s + it.key());
        c.m_foldedNames.insert(folded(it.key()), it.value());
    }
    c.generateStations(counts, first, second, c.m_artists, c.m_titles);
    c.buildListings();
    if (error)
        error->clear();
    return c;
}

void Catalogue::generateStations(const QList<QPair<QString, int>> &counts, const QStringList &first,
                                 const QStringList &second, const QStringList &artists,
                                 const QStringList &titles)
{
    FixedRandom random(catalogueSeed);
    // Shuffle the genre of every station so that ids do not follow genres.
    QStringList genreOfSlot;
    for (const auto &[genre, count] : counts) {
        for (int i = 0; i < count; ++i)
            genreOfSlot.append(genre);
    }
    // Swaps each slot with one at or before it, working from the end. With no stations the index
    // starts at -1 and the loop does not run.
    for (qsizetype i = genreOfSlot.size() - 1; i > 0; --i)
        genreOfSlot.swapItemsAt(i, random.below(int(i + 1)));

    m_stations.reserve(genreOfSlot.size());
    for (const QString &genre : std::as_const(genreOfSlot)) {
        Station s;
        // The size before appending is this station's index, so ids run 1000, 1001, 1002 without
        // gaps. station() depends on this.
        s.id = firstStationId + int(m_stations.size());
        s.genre = genre;
        s.name = random.pick(first) + u' ' + random.pick(second);
        if (random.below(10) < 6)
            s.name += u' ' + QString::number(1 + random.below(99));
        if (random.below(100) < 6)
            s.name.prepend(u"CLUSTER "_s);
        const QString artist = random.pick(artists);
        const QString title = random.pick(titles);
        if (random.below(10) != 0)
            s.song = artist + u" - "_s + title;
        s.maxListeners = random.pick(maxListenerChoices);
        // Squaring a draw from 0 to 1000 favours small audiences: with 100 places, a draw of 500
        // gives 25 listeners and only 1000 fills the station. The product needs 64 bits, since
        // 5000 times a million exceeds an int.
        const int u = random.below(1001);
        s.listeners = int(qint64(s.maxListeners) * u * u / 1000000);
        s.bitrate = random.pick(bitrateChoices);
        m_stations.append(std::move(s));
    }
}

void Catalogue::buildListings()
{
    // Maps sub-genres only; a station whose genre is a root is not found here and is listed just
    // once.
    QHash<QString, QString> rootOf;
    for (const Genre &root : std::as_const(m_roots)) {
        // Genres without stations get an empty listing too, so genreNamed still recognises them.
        m_listings.insert(root.name, {});
        for (const QString &sub : root.subGenres) {
            rootOf.insert(sub, root.name);
            m_listings.insert(sub, {});
        }
    }
    // Each listing made at its size: growing them was much of the making.
    QHash<QString, qsizetype> sizes;
    // Counts by the same rule as the appending loop below: once for the station's genre, once more
    // for its root. The two must change together, or the reserved sizes no longer fit.
    for (const Station &s : std::as_const(m_stations)) {
        ++sizes[s.genre];
        if (const auto root = rootOf.constFind(s.genre); root != rootOf.cend())
            ++sizes[*root];
    }
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it)
        it->reserve(sizes.value(it.key()));
    for (const Station &s : std::as_const(m_stations)) {
        m_listings[s.genre].append(s);
        if (const auto root = rootOf.constFind(s.genre); root != rootOf.cend())
            m_listings[*root].append(s);
    }
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it)
        std::sort(it->begin(), it->end(), listenerOrder);

    // Sorts pointers so that only the winners are copied. They point into m_stations, which must
    // not grow while they are in use.
    QList<const Station *> top;
    top.reserve(m_stations.size());
    for (const Station &s : std::as_const(m_stations))
        top.append(&s);
    // With fewer than ten stations the top list simply holds them all.
    const auto tenth = top.begin() + std::min<qsizetype>(10, top.size());
    std::partial_sort(top.begin(), tenth, top.end(),
                      [](const Station *a, const Station *b) { return listenerOrder(*a, *b); });
    for (auto it = top.begin(); it != tenth; ++it)
        m_topTen.append(**it);
}

// Tries the exact genre name, then the exact alias, then either of them ignoring case and outer
// blanks. Gives an empty string when nothing matches.
QString Catalogue::genreNamed(const QString &requested) const
{
    if (m_listings.contains(requested))
        return requested;
    if (const auto alias = m_aliases.constFind(requested); alias != m_aliases.cend())
        return *alias;
    return m_foldedNames.value(folded(requested));
}

QList<Catalogue::Station> Catalogue::listing(const QString &requestedGenre) const
{
    // Tested before the genre names, and only in this spelling. An unknown genre further down
    // gives an empty list.
    if (requestedGenre == "TopTen"_L1)
        return m_topTen;
    return m_listings.value(genreNamed(requestedGenre));
}

QList<Catalogue::Station> Catalogue::search(const QString &text) const
{
    QList<Station> found;
    const QString key = searchKey(text);
    if (key.isEmpty()) // nothing but accents finds nothing either
        return found;
    {
        // Held just for the look-up, so other searches are not blocked while this one scans the
        // stations.
        const QMutexLocker lock(&m_searches->mutex);
        const auto it = m_searches->results.constFind(key);
        if (it != m_searches->results.cend())
            return *it;
    }
    // Folding all names and songs is costly, so the first search that gets here does it once and
    // concurrent ones wait. Entry i belongs to station i, which the scan below relies on.
    std::call_once(m_searches->keysMade, [this] {
        m_searches->keys.reserve(m_stations.size());
        for (const Station &s : std::as_const(m_stations))
            m_searches->keys.append({searchKey(s.name), searchKey(s.song)});
    });
    const QList<SearchKeys> &keys = m_searches->keys;
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        if (keys.at(i).name.contains(key) || keys.at(i).song.contains(key))
            found.append(m_stations.at(i));
    }
    std::sort(found.begin(), found.end(), listenerOrder);
    // Two threads may have scanned for the same key meanwhile; both found the same stations, so
    // the second insert changes nothing.
    const QMutexLocker lock(&m_searches->mutex);
    // Drops everything at 64 entries instead of tracking age, which bounds the memory at the price
    // of repeating some scans.
    if (m_searches->results.size() >= kRememberedSearches)
        m_searches->results.clear();
    m_searches->results.insert(key, found);
    return found;
}

const Catalogue::Station *Catalogue::station(int id) const
{
    // Ids are given in order from the first.
    const qint64 index = qint64(id) - firstStationId;
    // Id 1000 is index 0; ids below it or past the last station give null. The pointer leads into
    // the catalogue's own list, so it is good only as long as that list. The 64-bit index keeps
    // the subtraction from overflowing for very low ids.
    return index >= 0 && index < m_stations.size() ? &m_stations.at(index) : nullptr;
}

// The songs a station plays, starting with the one its listing shows, if any. An unknown id gives
// an empty list.
QStringList Catalogue::streamTitles(int id) const
{
    QStringList titles;
    const Station *s = station(id);
    if (!s)
        return titles;
    if (!s->song.isEmpty())
        titles.append(s->song);
    // Seeded from the id, so a station gets the same titles on each call without their being
    // stored.
    FixedRandom random(catalogueSeed ^ (quint64(id) * 0x100000001B3ull));
    while (titles.size() < titlesPerStream) {
        const QString song = random.pick(m_artists) + u" - "_s + random.pick(m_titles);
        // Only neighbours must differ, so that each step is a change of song; a title may return
        // later in the list.
        if (titles.isEmpty() || titles.last() != song)
            titles.append(song);
    }
    return titles;
}

qint64 Catalogue::totalListeners() const
{
    // Summed over the stations, not the listings, where a sub-genre's station appears twice.
    qint64 sum = 0;
    for (const Station &s : m_stations)
        sum += s.listeners;
    return sum;
}
