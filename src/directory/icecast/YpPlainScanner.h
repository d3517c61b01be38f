#pragma once

#include <QByteArray>
#include <QList>

// Reads the plain shape the Icecast directory gives yp.xml, much faster than
// a general XML parser: elements without attributes (or empty ones), text
// with the predefined and numeric character references, an XML declaration
// first. Whatever else it meets (a comment, CDATA, an attribute, a DOCTYPE,
// a carriage return, anything malformed) it gives up on, leaving the file to
// a full parser, so that the two always read a file alike.
class YpPlainScanner
{
public:
    // What the scanner finds, in the order of the file.
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void startElement(const char *name) = 0;
        virtual void endElement() = 0;
        virtual void text(const char *utf8, int length) = 0;
        // The handler wants nothing more (it has stopped reading).
        virtual bool stopped() const = 0;
    };

    enum class Result {
        NeedMore, // all given was read but for an unfinished token
        Stopped,  // the handler stopped
        GaveUp,   // not the plain shape: nothing can be said
    };

    // Reads on from where the last call stopped; `bytes` is everything
    // given so far (the last call's bytes and more).
    Result scan(const QByteArray &bytes, Handler &handler);

private:
    bool scanText(const char *begin, const char *end, Handler &handler);

    qsizetype m_position = 0;
    qsizetype m_searched = 0; // no token ends between m_position and here
    // The elements open, outermost first: where their names are in the bytes.
    struct Name
    {
        qsizetype position;
        qsizetype length;
    };
    QList<Name> m_open;
    QByteArray m_name; // the name given to the handler, ended by a NUL
    bool m_rootSeen = false;
    QByteArray m_decoded;
};
