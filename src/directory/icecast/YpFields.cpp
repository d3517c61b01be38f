#include "YpFields.h"

#include "HtmlText.h"

#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Bit rates past this are nonsense even in bit/s.
constexpr int kMaxBitrateDigits = 9;

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isGenreSeparator(QChar c)
{
    return c == u',' || c == u'/' || c == u';' || c == u'|' || c.isSpace();
}

// Between two runs of words: a phrase never spans one.
bool isRunSeparator(QChar c)
{
    return c == u',' || c == u'/' || c == u';' || c == u'|';
}

// Genres of more than one word, as listeners type them, each with the name
// it is listed under (spellings of one genre share it).
struct Phrase
{
    QLatin1StringView words;
    QLatin1StringView genre;
};
constexpr Phrase kPhrases[] = {
    {QLatin1StringView("drum and bass"), QLatin1StringView("drum and bass")},
    {QLatin1StringView("drum & bass"), QLatin1StringView("drum and bass")},
    {QLatin1StringView("drum n bass"), QLatin1StringView("drum and bass")},
    {QLatin1StringView("drum 'n' bass"), QLatin1StringView("drum and bass")},
    {QLatin1StringView("rhythm and blues"), QLatin1StringView("r&b")},
    {QLatin1StringView("r and b"), QLatin1StringView("r&b")},
    {QLatin1StringView("r & b"), QLatin1StringView("r&b")},
    {QLatin1StringView("r n b"), QLatin1StringView("r&b")},
    {QLatin1StringView("hip hop"), QLatin1StringView("hip-hop")},
    {QLatin1StringView("top 40"), QLatin1StringView("top 40")},
    {QLatin1StringView("top 100"), QLatin1StringView("top 100")},
    {QLatin1StringView("hard rock"), QLatin1StringView("hard rock")},
    {QLatin1StringView("soft rock"), QLatin1StringView("soft rock")},
    {QLatin1StringView("classic rock"), QLatin1StringView("classic rock")},
    {QLatin1StringView("alternative rock"), QLatin1StringView("alternative rock")},
    {QLatin1StringView("indie rock"), QLatin1StringView("indie rock")},
    {QLatin1StringView("progressive rock"), QLatin1StringView("progressive rock")},
    {QLatin1StringView("prog rock"), QLatin1StringView("progressive rock")},
    {QLatin1StringView("rock and roll"), QLatin1StringView("rock and roll")},
    {QLatin1StringView("rock & roll"), QLatin1StringView("rock and roll")},
    {QLatin1StringView("rock n roll"), QLatin1StringView("rock and roll")},
    {QLatin1StringView("rock 'n' roll"), QLatin1StringView("rock and roll")},
    {QLatin1StringView("punk rock"), QLatin1StringView("punk rock")},
    {QLatin1StringView("heavy metal"), QLatin1StringView("heavy metal")},
    {QLatin1StringView("death metal"), QLatin1StringView("death metal")},
    {QLatin1StringView("black metal"), QLatin1StringView("black metal")},
    {QLatin1StringView("smooth jazz"), QLatin1StringView("smooth jazz")},
    {QLatin1StringView("acid jazz"), QLatin1StringView("acid jazz")},
    {QLatin1StringView("old school"), QLatin1StringView("old school")},
    {QLatin1StringView("new school"), QLatin1StringView("new school")},
    {QLatin1StringView("new wave"), QLatin1StringView("new wave")},
    {QLatin1StringView("new age"), QLatin1StringView("new age")},
    {QLatin1StringView("teen pop"), QLatin1StringView("teen pop")},
    {QLatin1StringView("deep house"), QLatin1StringView("deep house")},
    {QLatin1StringView("tech house"), QLatin1StringView("tech house")},
    {QLatin1StringView("progressive house"), QLatin1StringView("progressive house")},
    {QLatin1StringView("easy listening"), QLatin1StringView("easy listening")},
    {QLatin1StringView("big band"), QLatin1StringView("big band")},
    {QLatin1StringView("classic hits"), QLatin1StringView("classic hits")},
    {QLatin1StringView("talk radio"), QLatin1StringView("talk radio")},
    {QLatin1StringView("news talk"), QLatin1StringView("news talk")},
    {QLatin1StringView("film score"), QLatin1StringView("film score")},
    {QLatin1StringView("lo fi"), QLatin1StringView("lo-fi")},
    // The classic directories' "Reggae/Island", its slash gone.
    {QLatin1StringView("reggae island"), QLatin1StringView("reggae")},
};

// The genre of the longest phrase that begins at word `at` of the run, and
// its length in words; 0 when none does.
std::pair<QString, qsizetype> phraseAt(const QStringList &run, qsizetype at)
{
    std::pair<QString, qsizetype> best{QString(), 0};
    for (const Phrase &phrase : kPhrases) {
        const qsizetype length = phrase.words.count(u' ') + 1;
        if (length <= best.second || at + length > run.size())
            continue;
        qsizetype w = at;
        bool matches = true;
        for (const QLatin1StringView word : phrase.words.tokenize(QLatin1Char(' ')))
            matches = matches && run.at(w++) == word;
        if (matches)
            best = {QString(phrase.genre), length};
    }
    return best;
}

// A phrase as a field that re-orders its words has it: its words but the
// joining ones, which such a field may have lost ("r hop b hip").
struct LoosePhrase
{
    QStringList words;
    QString genre;
};

const QList<LoosePhrase> &loosePhrases()
{
    static const QList<LoosePhrase> phrases = [] {
        QList<LoosePhrase> out;
        for (const Phrase &phrase : kPhrases) {
            LoosePhrase loose{{}, QString(phrase.genre)};
            for (const QLatin1StringView word : phrase.words.tokenize(QLatin1Char(' '))) {
                if (word != "and"_L1 && word != "&"_L1 && word != "n"_L1 && word != "'n'"_L1)
                    loose.words.append(QString(word));
            }
            out.append(loose);
        }
        return out;
    }();
    return phrases;
}

// Every word of a loose phrase, to pass over the runs that can hold none.
const QSet<QString> &loosePhraseWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> out;
        for (const LoosePhrase &phrase : loosePhrases())
            out.unite(QSet<QString>(phrase.words.cbegin(), phrase.words.cend()));
        return out;
    }();
    return words;
}

// The positions in the run of the phrase's words in any order, among the
// words not yet used; empty when one is missing.
QList<qsizetype> phraseAnywhere(const LoosePhrase &phrase, const QStringList &run, const QList<bool> &used)
{
    QList<qsizetype> at;
    for (const QString &word : phrase.words) {
        qsizetype found = -1;
        for (qsizetype w = 0; w < run.size() && found < 0; ++w) {
            if (!used.at(w) && run.at(w) == word && !at.contains(w))
                found = w;
        }
        if (found < 0)
            return {};
        at.append(found);
    }
    return at;
}

// Words of the field that name no genre on their own: joining words, bare
// numbers, and words every station might write.
bool isNoGenre(const QString &word)
{
    static const QStringList kNoGenre = {
        u"a"_s, u"an"_s, u"and"_s, u"the"_s, u"of"_s, u"in"_s, u"on"_s, u"for"_s, u"to"_s, u"with"_s,
        u"from"_s, u"by"_s, u"at"_s, u"or"_s, u"n"_s, u"&"_s, u"-"_s, u"+"_s, u"is"_s, u"it"_s, u"my"_s,
        u"your"_s, u"our"_s, u"all"_s, u"more"_s, u"other"_s, u"others"_s, u"best"_s, u"new"_s, u"non"_s,
        u"stop"_s, u"music"_s, u"radio"_s, u"station"_s, u"stream"_s, u"online"_s, u"various"_s,
        u"misc"_s, u"und"_s, u"et"_s, u"y"_s, u"e"_s, u"de"_s, u"la"_s, u"le"_s, u"el"_s, u"der"_s,
        u"die"_s, u"das"_s,
    };
    if (word.isEmpty())
        return true;
    bool digits = true;
    for (const QChar c : word)
        digits = digits && (c.isDigit() || c == u'.' || c == u'-' || c == u'+');
    return digits || kNoGenre.contains(word);
}

// Whether the text needs any work beyond what the XML reader did: the
// common case, which then costs no copy.
bool isClean(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    bool blank = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || isControl(u) || (u > 0x7f && c.isSpace()))
            return false;
        const bool space = u == u' ';
        if (space && blank)
            return false;
        blank = space;
    }
    return true;
}

// The same test on UTF-8 bytes, for plain ASCII only: any other byte says
// no, and the text is looked at as characters.
bool isCleanAscii(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    if (bytes.front() == ' ' || bytes.back() == ' ')
        return false;
    char previous = 0;
    for (const char c : bytes) {
        if (c < 0x20 || c >= 0x7f || c == '&' || (c == ' ' && previous == ' '))
            return false;
        previous = c;
    }
    return true;
}

} // namespace

QString YpFields::cleanText(QByteArrayView utf8)
{
    if (isCleanAscii(utf8))
        return QString::fromLatin1(utf8);
    return cleanText(QString::fromUtf8(utf8));
}

QString YpFields::cleanText(const QString &text)
{
    if (isClean(text))
        return text;
    // The directory escaped some texts twice ("&amp;amp;"): what XML
    // decoding leaves of them is decoded once more.
    const QString decoded = text.contains(u'&') ? HtmlText::decodeEntities(text) : text;
    QString out;
    out.reserve(decoded.size());
    bool blank = false;
    for (const QChar c : decoded) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (isControl(c.unicode()))
            continue;
        if (blank)
            out.append(u' ');
        blank = false;
        out.append(c);
    }
    return out;
}

namespace {

int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    return uchar(c);
}

template<typename View>
int leadingBitrate(View text)
{
    qsizetype digits = 0;
    while (digits < text.size() && code(text.at(digits)) >= '0' && code(text.at(digits)) <= '9')
        ++digits;
    if (digits == 0 || digits > kMaxBitrateDigits)
        return 0;
    int value = 0;
    for (qsizetype i = 0; i < digits; ++i)
        value = value * 10 + (code(text.at(i)) - '0');
    return value >= 1000 ? value / 1000 : value;
}

} // namespace

int YpFields::bitrate(QStringView text)
{
    return leadingBitrate(text.trimmed());
}

int YpFields::bitrate(QByteArrayView utf8)
{
    // Plain ASCII needs no cleaning to be read; anything else is read as
    // the text it shows.
    return isCleanAscii(utf8) ? leadingBitrate(utf8) : bitrate(cleanText(QString::fromUtf8(utf8)));
}

QStringList YpFields::genreWords(QStringView text)
{
    QStringList words;
    const auto add = [&words](const QString &word) {
        if (!words.contains(word))
            words.append(word);
    };
    // The field's runs between commas and slashes; in each, its words.
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isGenreSeparator(text.at(i)))
            ++i;
        QStringList run;
        while (i < text.size() && !isRunSeparator(text.at(i))) {
            const qsizetype start = i;
            while (i < text.size() && !isGenreSeparator(text.at(i)))
                ++i;
            if (i > start)
                run.append(text.mid(start, i - start).toString().toLower());
            while (i < text.size() && text.at(i).isSpace())
                ++i;
        }
        if (run.size() == 1) {
            if (!isNoGenre(run.first()))
                add(run.first());
            continue;
        }
        // Phrases in their order first, then phrases whose words the file
        // put in another order; each listed where its first word stands.
        QList<bool> used(run.size(), false);
        QStringList at(run.size());
        for (qsizetype w = 0; w < run.size();) {
            const auto [phrase, length] = phraseAt(run, w);
            if (length == 0) {
                ++w;
                continue;
            }
            at[w] = phrase;
            for (const qsizetype end = w + length; w < end; ++w)
                used[w] = true;
        }
        qsizetype looseWords = 0;
        for (qsizetype w = 0; w < run.size(); ++w)
            looseWords += !used.at(w) && loosePhraseWords().contains(run.at(w)) ? 1 : 0;
        for (const LoosePhrase &phrase : loosePhrases()) {
            if (looseWords < 2)
                break;
            const QList<qsizetype> positions = phraseAnywhere(phrase, run, used);
            if (positions.isEmpty())
                continue;
            at[*std::min_element(positions.cbegin(), positions.cend())] = phrase.genre;
            for (const qsizetype w : positions)
                used[w] = true;
            looseWords -= positions.size();
        }
        for (qsizetype w = 0; w < run.size(); ++w) {
            if (!at.at(w).isEmpty())
                add(at.at(w));
            else if (!used.at(w) && !isNoGenre(run.at(w)))
                add(run.at(w));
        }
    }
    return words;
}

bool YpFields::isListenUrl(QStringView text)
{
    const auto hasScheme = [text](QLatin1StringView scheme) {
        return text.size() > scheme.size() && text.startsWith(scheme, Qt::CaseInsensitive);
    };
    return hasScheme(QLatin1StringView("http://")) || hasScheme(QLatin1StringView("https://"));
}
