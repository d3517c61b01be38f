#include "YpXmlReader.h"

#include "YpByteFilter.h"
#include "YpFields.h"
#include "YpPlainScanner.h"

#include <QHash>
#include <QSet>

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

enum Field { ServerName, ListenUrl, ServerType, Bitrate, Genre, CurrentSong, FieldCount };

constexpr std::array<const char *, FieldCount> kFieldNames = {
    "server_name", "listen_url", "server_type", "bitrate", "genre", "current_song",
};

// The directory cuts its texts at 255 characters; anything far longer is
// not worth keeping.
constexpr qsizetype kMaxFieldBytes = 4096;
// Texts that many entries share (server types, whole genre fields) are
// made once and shared; a file of endless variety stops adding at this.
constexpr qsizetype kMaxPooled = 4096;
// Fewer bytes than an entry of the real file takes (some 400), for reserve():
// better a little room to spare than a list copied as it outgrows its room.
constexpr qint64 kBytesPerEntry = 256;
// Room made ahead for the bytes kept while the plain shape is read.
constexpr qint64 kMaxReservedBytes = 64 * 1024 * 1024;
// Expat takes its input in int-sized pieces.
constexpr qsizetype kMaxPiece = 1024 * 1024;

constexpr int kRootDepth = 1;
constexpr int kEntryDepth = 2;
constexpr int kFieldDepth = 3;

int fieldIndex(const char *name)
{
    // Told apart by their first letter but for two pairs (and channels,
    // which is not read).
    int candidate = -1;
    switch (name[0]) {
    case 's': candidate = std::strcmp(name, kFieldNames[ServerType]) == 0 ? ServerType : ServerName; break;
    case 'l': candidate = ListenUrl; break;
    case 'b': candidate = Bitrate; break;
    case 'g': candidate = Genre; break;
    case 'c': candidate = CurrentSong; break;
    default: return -1;
    }
    return std::strcmp(name, kFieldNames[size_t(candidate)]) == 0 ? candidate : -1;
}

struct ParserDeleter
{
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

} // namespace

struct YpXmlReader::Private : YpPlainScanner::Handler
{
    explicit Private(Reading reading) : plainFirst(reading == Reading::PlainShapeFirst)
    {
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), &Private::onStart, &Private::onEnd);
        XML_SetCharacterDataHandler(parser.get(), &Private::onText);
    }

    // The file's own encoding declaration is overruled: yp.xml is UTF-8,
    // and the byte filter makes sure of it.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser{XML_ParserCreate("UTF-8")};
    YpByteFilter filter;
    State state = State::Reading;
    QString error;
    int depth = 0;
    bool inEntry = false;
    int field = -1;
    std::array<QByteArray, FieldCount> fields;
    std::array<bool, FieldCount> fieldFull{};
    QList<IcecastStation> stations;
    QSet<QString> listenUrls;
    QHash<QByteArray, QString> serverTypes; // field bytes -> text
    struct GenreText
    {
        QString genre;
        QStringList words;
    };
    QHash<QByteArray, GenreText> genres; // field bytes -> texts
    // The plain shape is read first, much faster; a file it gives up on is
    // read again from its start by expat, so every byte so far is kept.
    bool plainFirst;
    YpPlainScanner plain;
    QByteArray seen;
    qsizetype seenRoom = 0; // room to make for them

    void parse(QByteArrayView bytes, bool final);
    void scanPlain(bool final);
    void restartWithParser(bool final);
    void stop(State reached, const QString &why = {});
    void finishEntry();

    static void onStart(void *data, const XML_Char *name, const XML_Char **attributes);
    static void onEnd(void *data, const XML_Char *name);
    static void onText(void *data, const XML_Char *text, int length);

    void startElement(const char *name) override { onStart(this, name, nullptr); }
    void endElement() override { onEnd(this, nullptr); }
    void text(const char *utf8, int length) override { onText(this, utf8, length); }
    bool stopped() const override { return state != State::Reading; }
};

void YpXmlReader::Private::scanPlain(bool final)
{
    switch (plain.scan(seen, *this)) {
    case YpPlainScanner::Result::Stopped:
        seen = QByteArray();
        break;
    case YpPlainScanner::Result::GaveUp:
        restartWithParser(final);
        break;
    case YpPlainScanner::Result::NeedMore:
        if (final) // expat says what is missing
            restartWithParser(true);
        break;
    }
}

void YpXmlReader::Private::restartWithParser(bool final)
{
    plainFirst = false;
    depth = 0;
    inEntry = false;
    field = -1;
    stations.resize(0); // keeping the room
    listenUrls.clear();
    parse(std::exchange(seen, QByteArray()), final);
}

void YpXmlReader::Private::parse(QByteArrayView bytes, bool final)
{
    do {
        const QByteArrayView piece = bytes.first(qMin(bytes.size(), kMaxPiece));
        bytes = bytes.sliced(piece.size());
        const bool last = final && bytes.isEmpty();
        if (XML_Parse(parser.get(), piece.data(), int(piece.size()), last) == XML_STATUS_ERROR) {
            // A stop from a handler has said why already.
            if (state == State::Reading) {
                stop(State::Incomplete,
                     QStringLiteral("line %1: %2")
                         .arg(XML_GetCurrentLineNumber(parser.get()))
                         .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())))));
            }
            return;
        }
    } while (!bytes.isEmpty());
}

void YpXmlReader::Private::stop(State reached, const QString &why)
{
    state = reached;
    error = why;
    XML_StopParser(parser.get(), XML_FALSE);
}

void YpXmlReader::Private::finishEntry()
{
    IcecastStation s;
    s.listenUrl = YpFields::cleanText(QByteArrayView(fields[ListenUrl]));
    if (!YpFields::isListenUrl(s.listenUrl))
        return;
    const qsizetype known = listenUrls.size();
    listenUrls.insert(s.listenUrl);
    if (listenUrls.size() == known) // listed before
        return;
    s.name = YpFields::cleanText(QByteArrayView(fields[ServerName]));
    s.bitrate = YpFields::bitrate(QByteArrayView(fields[Bitrate]));
    s.currentSong = YpFields::cleanText(QByteArrayView(fields[CurrentSong]));

    const QByteArray &type = fields[ServerType];
    if (const auto it = serverTypes.constFind(type); it != serverTypes.cend()) {
        s.serverType = *it;
    } else {
        s.serverType = YpFields::cleanText(QByteArrayView(type));
        if (serverTypes.size() < kMaxPooled)
            serverTypes.insert(type, s.serverType);
    }
    const QByteArray &genre = fields[Genre];
    if (const auto it = genres.constFind(genre); it != genres.cend()) {
        s.genre = it->genre;
        s.genreWords = it->words;
    } else {
        s.genre = YpFields::cleanText(QByteArrayView(genre));
        s.genreWords = YpFields::genreWords(s.genre);
        if (genres.size() < kMaxPooled)
            genres.insert(genre, {s.genre, s.genreWords});
    }
    stations.append(std::move(s));
}

void YpXmlReader::Private::onStart(void *data, const XML_Char *name, const XML_Char **)
{
    auto *d = static_cast<Private *>(data);
    if (d->state != State::Reading) // expat may call on after a stop
        return;
    ++d->depth;
    if (d->depth == kRootDepth && std::strcmp(name, "directory") != 0) {
        d->stop(State::Incomplete, QStringLiteral("not an Icecast directory: the root is <%1>").arg(QString::fromUtf8(name)));
    } else if (d->depth == kEntryDepth && std::strcmp(name, "entry") == 0) {
        d->inEntry = true;
        for (int i = 0; i < FieldCount; ++i) {
            d->fields[size_t(i)].resize(0); // keeping the room for the next entry
            d->fieldFull[size_t(i)] = false;
        }
    } else if (d->depth == kFieldDepth && d->inEntry) {
        d->field = fieldIndex(name);
        if (d->field >= 0) {
            // A field given twice keeps its last text.
            d->fields[size_t(d->field)].resize(0);
            d->fieldFull[size_t(d->field)] = false;
        }
    }
}

void YpXmlReader::Private::onEnd(void *data, const XML_Char *)
{
    auto *d = static_cast<Private *>(data);
    if (d->state != State::Reading)
        return;
    if (d->depth == kFieldDepth) {
        d->field = -1;
    } else if (d->depth == kEntryDepth && d->inEntry) {
        d->inEntry = false;
        d->finishEntry();
    } else if (d->depth == kRootDepth) {
        // Whatever follows the directory is not part of it.
        d->stop(State::Complete);
    }
    --d->depth;
}

void YpXmlReader::Private::onText(void *data, const XML_Char *text, int length)
{
    auto *d = static_cast<Private *>(data);
    if (d->state != State::Reading || d->field < 0 || d->fieldFull[size_t(d->field)])
        return;
    QByteArray &value = d->fields[size_t(d->field)];
    qsizetype take = length;
    if (value.size() + take > kMaxFieldBytes) {
        take = kMaxFieldBytes - value.size();
        // Cut before a character, not inside one.
        while (take > 0 && (uchar(text[take]) & 0xC0) == 0x80)
            --take;
        d->fieldFull[size_t(d->field)] = true;
    }
    value.append(text, take);
}

YpXmlReader::YpXmlReader(Reading reading) : d(std::make_unique<Private>(reading))
{
}

YpXmlReader::~YpXmlReader() = default;

void YpXmlReader::reserve(qint64 expectedBytes)
{
    const qsizetype entries = qsizetype(std::clamp<qint64>(expectedBytes / kBytesPerEntry, 0, 1 << 20));
    d->stations.reserve(entries);
    d->listenUrls.reserve(entries);
    if (d->plainFirst)
        d->seenRoom = qsizetype(std::clamp<qint64>(expectedBytes, 0, kMaxReservedBytes));
}

void YpXmlReader::addData(QByteArrayView bytes)
{
    if (d->state != State::Reading)
        return;
    const QByteArrayView usable = d->filter.filter(bytes);
    if (d->plainFirst) {
        if (d->seen.isEmpty()) {
            // Read where they are: a whole file is never copied.
            d->seen = QByteArray::fromRawData(usable.data(), usable.size());
            d->scanPlain(false);
            if (d->plainFirst && d->state == State::Reading) {
                QByteArray kept;
                kept.reserve(std::max(d->seenRoom, usable.size()));
                kept.append(usable.data(), usable.size());
                d->seen = std::move(kept);
            }
        } else {
            d->seen.append(usable.data(), usable.size());
            d->scanPlain(false);
        }
    } else if (!usable.isEmpty()) {
        d->parse(usable, false);
    }
    if (d->filter.overlong() && d->state == State::Reading)
        d->stop(State::Incomplete, QStringLiteral("a run of more than %1 bytes without '>'").arg(YpByteFilter::kDefaultMaxRun));
}

void YpXmlReader::finish()
{
    if (d->state != State::Reading)
        return;
    const QByteArrayView tail = d->filter.finish();
    if (d->plainFirst) {
        d->seen.append(tail.data(), tail.size());
        d->scanPlain(true);
    } else {
        d->parse(tail, true);
    }
    if (d->state == State::Reading) // cannot be: an open root is an error
        d->stop(State::Incomplete, QStringLiteral("the directory does not end"));
}

YpXmlReader::State YpXmlReader::state() const
{
    return d->state;
}

QString YpXmlReader::errorString() const
{
    return d->error;
}

const QList<IcecastStation> &YpXmlReader::stations() const
{
    return d->stations;
}

QList<IcecastStation> YpXmlReader::takeStations()
{
    return std::exchange(d->stations, {});
}

YpXmlReader::Result YpXmlReader::read(QByteArrayView bytes, Reading reading)
{
    YpXmlReader reader(reading);
    reader.reserve(bytes.size());
    reader.addData(bytes);
    reader.finish();
    return {reader.takeStations(), reader.isComplete(), reader.errorString()};
}
