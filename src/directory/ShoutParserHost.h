#pragma once

#include <QString>

// What the directory-page parser needs of the application controller.
class ShoutParserHost
{
public:
    // The genre query last chosen (already mapped for the directory).
    virtual QString genre() const = 0;
    virtual void setProgressFieldTitle(const QString &title) = 0;

protected:
    ~ShoutParserHost() = default;
};
