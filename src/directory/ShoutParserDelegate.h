#pragma once

#include <QString>

class ShoutParser;

class ShoutParserDelegate
{
public:
    // The listing has been collected and parsed.
    virtual void shoutParserDidFinish(ShoutParser *parser) = 0;
    // The listing could not be fetched, even after the retry.
    virtual void shoutParserDidFail(ShoutParser *parser, const QString &reason)
    {
        (void)parser;
        (void)reason;
    }

protected:
    ~ShoutParserDelegate() = default;
};
