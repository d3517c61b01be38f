/*
 * Works through process-wide environment variables, so an instance must exist before code looks up
 * its folders and outlive their use. The static getters return an empty string when their variable
 * is unset.
 */
#include "TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>

TestEnvironment::TestEnvironment()
{
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_MUSIC_DIR", QFile::encodeName(m_home.path() + QStringLiteral("/Music")));
    QStandardPaths::setTestModeEnabled(true);
}

QString TestEnvironment::binaryDir()
{
    return qEnvironmentVariable("TUNORA_TEST_BINARY_DIR");
}

QString TestEnvironment::fixturesDir()
{
    return qEnvironmentVariable("TUNORA_TEST_FIXTURES");
}
