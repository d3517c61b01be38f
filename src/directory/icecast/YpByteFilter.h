#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Makes the bytes of yp.xml, as they arrive, fit for a strict XML parser,
// which would otherwise stop at the first flaw and lose every stream after
// it: control bytes other than tab and line ends are dropped; malformed
// UTF-8, and the two non-characters XML forbids, become U+FFFD. A sequence
// cut by a chunk's end waits for the next chunk. It also watches for a run
// without any '>' longer than the directory ever has, which the parser
// would buffer (and rescan) whole.
class YpByteFilter
{
public:
    static constexpr qsizetype kDefaultMaxRun = 1024 * 1024;

    explicit YpByteFilter(qsizetype maxRun = kDefaultMaxRun) : m_maxRun(maxRun) {}

    // The usable form of the next bytes: the input itself when it needs no
    // change, else a buffer valid until the next call. After a run without
    // '>' has grown too long, it ends just past the limit and overlong()
    // holds; the bytes after it are never given out.
    QByteArrayView filter(QByteArrayView bytes);
    // What is left at the end: a sequence cut off, as U+FFFD.
    QByteArrayView finish();

    bool overlong() const { return m_overlong; }

private:
    QByteArrayView clean(QByteArrayView bytes, bool atEnd);
    QByteArrayView checkRun(QByteArrayView out);

    qsizetype m_maxRun;
    qsizetype m_run = 0; // bytes since the last '>'
    bool m_overlong = false;
    QByteArray m_pending; // the start of a sequence cut by the last chunk's end
    QByteArray m_buffer;
};
