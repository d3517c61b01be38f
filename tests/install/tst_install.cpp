#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kInstallTimeoutMs = 120000;
constexpr int kRunTimeoutMs = 60000;
constexpr int kStartTimeoutMs = 30000;

// What a user's session gives a program: no Tunora setting at all.
QProcessEnvironment plainEnvironment(const QString &home)
{
    QProcessEnvironment env;
    env.insert(u"PATH"_s, qEnvironmentVariable("PATH", u"/usr/bin:/bin"_s));
    env.insert(u"HOME"_s, home);
    // Downloaded pages land here, not among other programs' files.
    env.insert(u"TMPDIR"_s, home);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Nothing else configured, but the directory named: the default one,
    // Radio Browser, lives on the internet.
    env.insert(u"TUNORA_DIRECTORY"_s, u"sample"_s);
    // The sanitizer build reads its options from here.
    for (const char *name : {"LANG", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1StringView(name), qEnvironmentVariable(name));
    }
    return env;
}

struct TcpRow
{
    quint32 localAddress = 0;
    quint16 localPort = 0;
    quint16 remotePort = 0;
    int state = 0;
    QByteArray inode;
};

constexpr int kListen = 0x0A;
constexpr quint32 kLoopback = 0x0100007F; // 127.0.0.1 as /proc prints it

// The IPv4 TCP sockets of the process's network namespace.
QList<TcpRow> tcpRows(qint64 pid)
{
    QList<TcpRow> rows;
    QFile file(u"/proc/%1/net/tcp"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().simplified().split(' ');
        if (f.size() < 10)
            continue;
        const QList<QByteArray> local = f.at(1).split(':');
        const QList<QByteArray> remote = f.at(2).split(':');
        if (local.size() != 2 || remote.size() != 2)
            continue;
        rows.append({local.at(0).toUInt(nullptr, 16), quint16(local.at(1).toUInt(nullptr, 16)),
                     quint16(remote.at(1).toUInt(nullptr, 16)), f.at(3).toInt(nullptr, 16),
                     f.at(9)});
    }
    return rows;
}

// The socket inodes the process holds open.
QSet<QByteArray> socketInodes(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QString folder = u"/proc/%1/fd"_s.arg(pid);
    const QStringList fds = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[64] = {};
        const ssize_t n = ::readlink(QFile::encodeName(folder + u'/' + fd).constData(), target,
                                     sizeof target - 1);
        const QByteArray link(target, n > 0 ? n : 0);
        if (link.startsWith("socket:["))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

// The loopback port the process listens on, or 0.
quint16 listeningLoopbackPort(qint64 pid)
{
    const QSet<QByteArray> inodes = socketInodes(pid);
    for (const TcpRow &row : tcpRows(pid)) {
        if (row.state == kListen && row.localAddress == kLoopback && inodes.contains(row.inode))
            return row.localPort;
    }
    return 0;
}

// A connection to that port has been made (open, closing or closed recently).
bool portWasConnectedTo(qint64 pid, quint16 port)
{
    for (const TcpRow &row : tcpRows(pid)) {
        if (row.state != kListen && (row.localPort == port || row.remotePort == port))
            return true;
    }
    return false;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void desktopFileValidates();
    void programStartsOnItsSampleDirectory();
    void cliReadsTheSampleDirectory_data();
    void cliReadsTheSampleDirectory();
    void cliRecordsWithTheInstalledLauncher();
    void installedProgramsNeverRunTheBuildTreesLaunchers();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    QString bin(const QString &name) const
    {
        return installed(QStringLiteral(TUNORA_INSTALL_BINDIR) + u'/' + name);
    }
    QString libexec(const QString &name) const
    {
        return installed(QStringLiteral(TUNORA_INSTALL_LIBEXECDIR) + u"/tunora/"_s + name);
    }
    QString data(const QString &relative) const
    {
        return installed(QStringLiteral(TUNORA_INSTALL_DATADIR) + u'/' + relative);
    }

    TestEnvironment m_env;
    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TUNORA_CMAKE_COMMAND),
                  {u"--install"_s, TestEnvironment::binaryDir(), u"--prefix"_s, m_prefix.path()});
    QVERIFY(install.waitForFinished(kInstallTimeoutMs));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << u"bin"_s << u"tunora"_s << true;
    QTest::newRow("command line") << u"bin"_s << u"tunora-cli"_s << true;
    QTest::newRow("sample directory") << u"bin"_s << u"tunora-sampledir"_s << true;
    QTest::newRow("player launcher") << u"libexec"_s << u"mplayer"_s << true;
    QTest::newRow("ripper launcher") << u"libexec"_s << u"streamripper"_s << true;
    QTest::newRow("desktop file") << u"data"_s << u"applications/org.tunora.Tunora.desktop"_s << false;
    QTest::newRow("icon") << u"data"_s << u"icons/hicolor/scalable/apps/org.tunora.Tunora.svg"_s << false;
}

void TestInstall::installedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, executable);
    const QString path = kind == u"bin"_s ? bin(name) : kind == u"libexec"_s ? libexec(name) : data(name);
    const QFileInfo info(path);
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
    QCOMPARE(info.isExecutable(), executable);
}

void TestInstall::desktopFileValidates()
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (desktop-file-utils)");
    const QString desktopFile = data(u"applications/org.tunora.Tunora.desktop"_s);
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {desktopFile});
    QVERIFY(validate.waitForFinished(kRunTimeoutMs));
    const QByteArray said = validate.readAll();
    QVERIFY2(validate.exitCode() == 0, said.constData());
    // Warnings count too: a clean file says nothing.
    QVERIFY2(said.trimmed().isEmpty(), said.constData());

    // The entry starts the installed program by name and uses the installed icon.
    QFile file(desktopFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.contains("Exec=tunora"));
    QVERIFY(lines.contains("Icon=org.tunora.Tunora"));
    QFile icon(data(u"icons/hicolor/scalable/apps/org.tunora.Tunora.svg"_s));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(icon.readAll().contains("<svg"));
}

void TestInstall::programStartsOnItsSampleDirectory()
{
    // With nothing configured the program serves its bundled directory on a
    // loopback port of its own and reads its front page from there.
    QProcess program;
    program.setProcessEnvironment(plainEnvironment(m_env.home()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(bin(u"tunora"_s), {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    quint16 port = 0;
    QTRY_VERIFY_WITH_TIMEOUT((port = listeningLoopbackPort(pid)) != 0, kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(portWasConnectedTo(pid, port), kStartTimeoutMs);
    QCOMPARE(program.state(), QProcess::Running);

    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestInstall::cliReadsTheSampleDirectory_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedLine");
    QTest::newRow("genres") << u"genres"_s << QByteArray("\tTop 40");
    QTest::newRow("quick-genres") << u"quick-genres"_s << QByteArray("Top 40");
}

void TestInstall::cliReadsTheSampleDirectory()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedLine);
    QProcess cli;
    cli.setProcessEnvironment(plainEnvironment(m_env.home()));
    cli.start(bin(u"tunora-cli"_s), {command});
    QVERIFY(cli.waitForFinished(kRunTimeoutMs));
    const QByteArray out = cli.readAllStandardOutput();
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
             cli.readAllStandardError().constData());
    QVERIFY(!out.trimmed().isEmpty());
    QVERIFY2(out.split('\n').contains(expectedLine), out.constData());
}

void TestInstall::cliRecordsWithTheInstalledLauncher()
{
    // The installed command line finds the ripper launcher beside it and the
    // real ripper records a stream for a moment.
    SampleDirectoryServer directory;
    QVERIFY(directory.listen());
    const QStringList streams = directory.streamUrls(directory.catalogue().stations().constFirst().id);
    QVERIFY(!streams.isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QProcess cli;
    cli.setProcessEnvironment(plainEnvironment(m_env.home()));
    cli.start(bin(u"tunora-cli"_s),
              {u"record"_s, streams.constFirst(), folder.path(), u"--seconds"_s, u"2"_s});
    QVERIFY(cli.waitForFinished(kRunTimeoutMs));
    const QByteArray err = cli.readAllStandardError();
    const QByteArray out = cli.readAllStandardOutput();
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
             QByteArray(out + err).constData());
    QVERIFY(directory.streamBytesSent() > 0);
}

void TestInstall::installedProgramsNeverRunTheBuildTreesLaunchers()
{
    // Without its own launcher, the installed command line says so; the build
    // tree's copy is for the build's own programs.
    QVERIFY(QFile::remove(libexec(u"streamripper"_s)));
    // A stream that resolves, so that the ripper is looked for.
    SampleDirectoryServer directory;
    QVERIFY(directory.listen());
    const QStringList streams = directory.streamUrls(directory.catalogue().stations().constFirst().id);
    QTemporaryDir folder;
    QProcess cli;
    cli.setProcessEnvironment(plainEnvironment(m_env.home()));
    QSignalSpy finished(&cli, &QProcess::finished); // the server answers from this event loop
    cli.start(bin(u"tunora-cli"_s), {u"record"_s, streams.constFirst(), folder.path()});
    QVERIFY(finished.wait(kRunTimeoutMs));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(cli.readAllStandardError(),
             QByteArray("tunora-cli: The ripper program \"streamripper\" was not found.\n"));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
