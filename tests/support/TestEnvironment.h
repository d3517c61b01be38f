#pragma once

#include <QString>
#include <QTemporaryDir>

// Per-test isolation: settings and standard folders in test mode, HOME and
// the XDG folders pointed at a private temporary folder.
class TestEnvironment
{
public:
    TestEnvironment();
    QString home() const { return m_home.path(); }
    // The build tree (for the programs under test).
    static QString binaryDir();
    static QString fixturesDir();

private:
    QTemporaryDir m_home;
};
