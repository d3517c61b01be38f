#pragma once

#include <QString>

class InterfaceParser;

class InterfaceParserDelegate
{
public:
    // The front page has been parsed. The delegate may destroy the parser here.
    virtual void interfaceParserDidFinish(InterfaceParser *parser) = 0;
    // The front page could not be fetched. The delegate may destroy the parser here.
    virtual void interfaceParserDidFail(InterfaceParser *parser, const QString &reason)
    {
        (void)parser;
        (void)reason;
    }

protected:
    ~InterfaceParserDelegate() = default;
};
