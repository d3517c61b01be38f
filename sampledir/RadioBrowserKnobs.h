#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// What the Radio Browser-compatible API keeps between requests: the
// clicks it counted and how many answers went out gzip-compressed. Safe
// from any thread.
class RadioBrowserCounters
{
public:
    int click(int stationId); // counts one; the station's clicks so far
    int clicks(int stationId) const;
    void gzipAnswered();
    int gzipAnswers() const;

private:
    mutable QMutex m_mutex;
    QHash<int, int> m_clicks;
    int m_gzipAnswers = 0;
};

// The fault knobs of the Radio Browser-compatible API (README.md), part of
// the server's settings; the counters are shared by every copy of them.
struct RadioBrowserKnobs
{
    enum class Fault {
        None,
        Refused,   // every connection is reset as soon as it is accepted
        Status503, // /json/ answers 503 with an HTML page
        HtmlPage,  // /json/ answers 200 with an HTML page, as reverse proxies do
        Silent,    // /json/ requests are read, then never answered (held: heldRequests() counts them)
    };

    Fault fault = Fault::None;
    bool numbersAsText = false;      // every number and flag as a string ("3", "true")
    bool repeatAcrossPages = false;  // a station page after the first begins with the last station of the one before
    std::shared_ptr<RadioBrowserCounters> counters = std::make_shared<RadioBrowserCounters>();

    bool silences(const QString &pathAndQuery) const
    {
        return fault == Fault::Silent && pathAndQuery.startsWith(QLatin1StringView("/json/"));
    }
};
