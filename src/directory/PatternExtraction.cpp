/*
 * Finds the first match of a pattern in a text by way of PCRE2, working on UTF-8 bytes and
 * returning a QString. The usual path looks the compiled pattern up in a per-thread cache,
 * compiles it on a miss, and runs it in match(); the uncached variant shares compile() and match()
 * but skips the cache. The cache and the match block are thread-local, so no locking is needed. A
 * null result stands for no match and for errors alike.
 */
#include "PatternExtraction.h"

// Has to precede the include: it makes the plain pcre2_ names stand for the 8-bit library, which
// takes UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

struct CodeDeleter
{
    void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter
{
    void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Default options: case-sensitive, "." stops at a line feed, no multi-line.
// UTF mode so a match never splits a character; invalid bytes simply never match.
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

CodePtr compile(const QByteArray &pattern, bool jit)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                               static_cast<PCRE2_SIZE>(pattern.size()), kCompileOptions,
                               &errorCode, &errorOffset, nullptr));
    if (!code) {
        PCRE2_UCHAR message[256];
        // A longer message is cut to fit the buffer and still ends in a zero.
        pcre2_get_error_message(errorCode, message, sizeof message);
        std::printf("PCRE compilation failed at offset %d: %s\n", static_cast<int>(errorOffset),
                    reinterpret_cast<const char *>(message));
        std::fflush(stdout);
        return nullptr;
    }
    // Prepares complete matches, the only kind match() asks for. The result can be ignored, since
    // pcre2_match() uses the fast code only if it exists.
    if (jit)
        pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE); // falls back to the interpreter
    return code;
}

QString match(const pcre2_code *code, QByteArrayView subject)
{
    // One block per thread serves every pattern: 69 / 3 gives 23 offset pairs, the whole match and
    // 22 groups. Each call overwrites it, so the offsets are read and the text copied before
    // returning.
    thread_local MatchDataPtr data(
        pcre2_match_data_create(PatternExtraction::kOvectorSize / 3, nullptr));
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               static_cast<PCRE2_SIZE>(subject.size()), 0, 0, data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH)
        return {};
    if (rc < 0) {
        std::fprintf(stderr, "Matching error %d\n", rc);
        return {};
    }
    // Zero means the pattern did match but has more groups than the block has pairs; it is
    // reported and treated as no match.
    if (rc == 0) {
        std::printf("ovector only has room for %d captured substrings\n",
                    PatternExtraction::kMaxGroups);
        std::fflush(stdout);
        return {};
    }
    // Offsets count bytes of the subject, not QString characters, so the slice is cut before it is
    // decoded.
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
    const auto start = static_cast<qsizetype>(ovector[0]);
    const auto end = static_cast<qsizetype>(ovector[1]);
    // A match is never null, even when empty.
    QString result = QString::fromUtf8(subject.data() + start, end - start);
    // Callers such as StationWalk::walk() and PageCount::read() recognise a miss by isNull().
    if (result.isNull())
        result = QLatin1StringView("");
    return result;
}

// The returned pointer belongs to the cache. Entries are never removed, so it stays valid until
// the thread ends, and the cache grows by one entry for each distinct pattern that compiles.
const pcre2_code *cachedCode(const QByteArray &pattern)
{
    thread_local std::unordered_map<std::string, CodePtr> cache;
    const std::string key(pattern.constData(), static_cast<size_t>(pattern.size()));
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    CodePtr code = compile(pattern, true);
    if (!code)
        return nullptr; // not kept, so the diagnostic comes again on every call
    return cache.emplace(key, std::move(code)).first->second.get();
}

} // namespace

QString parseWithPattern(QByteArrayView subjectUtf8, const QByteArray &patternUtf8)
{
    const pcre2_code *code = cachedCode(patternUtf8);
    return code ? match(code, subjectUtf8) : QString();
}

QString parseWithPattern(const QString &subject, const QString &pattern)
{
    // Both temporary byte arrays live until the call returns, and the result is a copy, so nothing
    // refers to them afterwards.
    return parseWithPattern(subject.toUtf8(), pattern.toUtf8());
}

// The compiled pattern is freed on return and gets no JIT code.
QString PatternExtraction::parseWithPatternUncached(const QString &subject, const QString &pattern)
{
    const CodePtr code = compile(pattern.toUtf8(), false);
    return code ? match(code.get(), subject.toUtf8()) : QString();
}
