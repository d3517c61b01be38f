#pragma once

#include "IcecastStation.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

// Reads the Icecast directory's yp.xml as its bytes arrive: a <directory>
// root with one <entry> per stream. An entry without a usable listen_url
// is skipped, and an address listed again is skipped too. A broken or cut
// file gives the entries read before the flaw.
//
// A pure function of the bytes fed, whatever the chunks: tests and the
// fuzzer feed it directly.
class YpXmlReader
{
public:
    enum class State {
        Reading,    // more bytes may come
        Complete,   // the root element has closed: the whole directory
        Incomplete, // broken, cut short, or not a directory at all
    };

    enum class Reading {
        PlainShapeFirst, // the directory's plain shape by hand, anything else by expat
        ParserOnly,      // expat alone (to compare with)
    };

    explicit YpXmlReader(Reading reading = Reading::PlainShapeFirst);
    ~YpXmlReader();
    YpXmlReader(const YpXmlReader &) = delete;
    YpXmlReader &operator=(const YpXmlReader &) = delete;

    // Makes room for the entries of a file of about this many bytes (its
    // Content-Length, say): an optimisation only.
    void reserve(qint64 expectedBytes);
    // Reads every entry these bytes complete. Bytes after the end of the
    // directory, or after a flaw, are ignored.
    void addData(QByteArrayView bytes);
    // There are no more bytes: a directory still open is incomplete.
    void finish();

    State state() const;
    bool isComplete() const { return state() == State::Complete; }
    // Why the file is incomplete, for the log ("line 12: mismatched tag").
    QString errorString() const;

    // The stations read so far, in the file's order.
    const QList<IcecastStation> &stations() const;
    QList<IcecastStation> takeStations();

    // The whole file in one go.
    struct Result
    {
        QList<IcecastStation> stations;
        bool complete = false;
        QString errorString;
    };
    static Result read(QByteArrayView bytes, Reading reading = Reading::PlainShapeFirst);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
