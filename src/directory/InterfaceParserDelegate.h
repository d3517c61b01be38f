#pragma once

class InterfaceParser;

class InterfaceParserDelegate
{
public:
    // The front page has been parsed. The delegate may destroy the parser here.
    virtual void interfaceParserDidFinish(InterfaceParser *parser) = 0;

protected:
    ~InterfaceParserDelegate() = default;
};
