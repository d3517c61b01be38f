/*
 * Installs the build tree into a temporary prefix and checks the result as a user would meet it:
 * files, desktop entry, metainfo, manuals, shell completion, the running programs and the Debian
 * package. initTestCase() fills m_prefix, and most tests then start a tool through run() or a
 * QProcess and judge its exit code and output. The running program is observed from outside,
 * through its sockets in /proc. Order matters: debianPackageBuilds() sets the m_package that the
 * other package tests read, and the last test deletes a launcher from the shared prefix.
 */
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

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Also the limit run() puts on each tool it starts, so packing and lintian have to fit into it.
constexpr int kInstallTimeoutMs = 120000;
constexpr int kRunTimeoutMs = 60000;
constexpr int kStartTimeoutMs = 30000;

// What a finished tool left behind. exitCode stays at -1 unless the tool ended normally, so
// comparing it with 0 also catches a crash, a timeout and a tool that did not start.
struct Ran
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool to its end; a tool that cannot start or crashes gives -1.
Ran run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Ran ran;
    // False both when the program could not start and when time ran out. The output then stays
    // empty, and a process still running is killed when the QProcess is destroyed on return.
    if (!process.waitForFinished(kInstallTimeoutMs))
        return ran;
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    // After a crash the exit code has no meaning, so -1 is kept; the output read above is still
    // handed back for the failure message.
    if (process.exitStatus() == QProcess::NormalExit)
        ran.exitCode = process.exitCode();
    return ran;
}

// The tool's full path; the test suite's setup installs every one used here.
QString tool(const char *name)
{
    // Empty when the tool is not on the PATH. Some callers check for that to give a clear message;
    // the others get -1 from run().
    return QStandardPaths::findExecutable(QLatin1StringView(name));
}

// What a user's session gives a program: no Tunora setting at all.
QProcessEnvironment plainEnvironment(const QString &home)
{
    // Starts out empty instead of copying the test's own environment, so a variable reaches the
    // program only if it is inserted below.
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
        // Copied only when set, because a variable that is present but empty is not the same as
        // one that is absent.
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1StringView(name), qEnvironmentVariable(name));
    }
    return env;
}

// One line of the kernel's TCP table, its hexadecimal columns already turned into numbers. The
// inode stays text, since it is only compared with the text from the descriptor links.
struct TcpRow
{
    quint32 localAddress = 0;
    quint16 localPort = 0;
    quint16 remotePort = 0;
    int state = 0;
    QByteArray inode;
};

constexpr int kListen = 0x0A;
// The kernel prints the address as one 32-bit number. The bytes 7F 00 00 01 in network order read
// as 0100007F on a little-endian machine, so this constant holds for those only.
constexpr quint32 kLoopback = 0x0100007F; // 127.0.0.1 as /proc prints it

// The IPv4 TCP sockets of the process's network namespace.
QList<TcpRow> tcpRows(qint64 pid)
{
    QList<TcpRow> rows;
    QFile file(u"/proc/%1/net/tcp"_s.arg(pid));
    // The file cannot be opened once the process is gone. The empty list then makes both callers
    // report that they found nothing.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    file.readLine(); // the heading
    while (!file.atEnd()) {
        // Columns are padded with blanks, so they are collapsed before splitting. A line starting
        // "0: 0100007F:1F90 00000000:0000 0A" gives local address and port in field 1, the remote
        // pair in field 2 and the state in field 3; field 9 is the inode. In this example the port
        // is 0x1F90, or 8080, and the state is kListen.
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
    // Descriptors are symbolic links, and a socket's link points at a name that is no file. QDir
    // leaves out such dangling links unless QDir::System is given.
    const QStringList fds = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[64] = {};
        // readlink() writes no terminating zero and returns the length, or -1 if the descriptor
        // has been closed since the listing. The length is therefore passed on, and a failure
        // becomes an empty string that the test below skips.
        const ssize_t n = ::readlink(QFile::encodeName(folder + u'/' + fd).constData(), target,
                                     sizeof target - 1);
        const QByteArray link(target, n > 0 ? n : 0);
        // "socket:[12345]" has 14 characters: skipping the 8 in front and taking 14 - 9 = 5 leaves
        // "12345", without the closing bracket.
        if (link.startsWith("socket:["))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

// The loopback port the process listens on, or 0.
quint16 listeningLoopbackPort(qint64 pid)
{
    // The TCP table covers the whole network namespace, so other programs' listeners appear in it
    // too. Matching inodes with the process's own descriptors picks out the socket that belongs to
    // it.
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
        // The listener has this local port itself, so its state is excluded. Either end may carry
        // the port, as both ends of a loopback connection are listed. Inodes are not compared
        // here, because a connection that has already closed no longer belongs to a descriptor.
        if (row.state != kListen && (row.localPort == port || row.remotePort == port))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the slots in the order declared here, so moving one can break those that rely on
// it. To run a package test alone, name debianPackageBuilds before it; otherwise it stops with
// "the package was not built".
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
    void metainfoValidates();
    void manualPagesRead_data();
    void manualPagesRead();
    void everyCommandIsDocumentedAndCompleted();
    void completionOffers_data();
    void completionOffers();
    void debianPackageBuilds();
    void debianPackageHolds_data();
    void debianPackageHolds();
    void debianPackageRuns();
    void debianPackageIsLintianClean();
    void installedProgramsNeverRunTheBuildTreesLaunchers();

private:
    // QTemporaryDir::filePath() refuses absolute paths and returns an empty string for them, so
    // the install directories passed in by the build have to be relative to the prefix.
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

    // Takes the page's name without section or suffix: "tunora" becomes man1/tunora.1.gz below the
    // manual directory.
    QString manPage(const QString &name) const
    {
        return installed(QStringLiteral(TUNORA_INSTALL_MANDIR) + u"/man1/"_s + name + u".1.gz"_s);
    }
    QString completion() const { return data(u"bash-completion/completions/tunora-cli"_s); }
    // What bash completion offers after these words (the last one being
    // completed), as the installed script registers it for tunora-cli.
    Ran complete(const QStringList &words) const;
    QStringList cliCommands() const;

    TestEnvironment m_env;
    QTemporaryDir m_prefix;
    QTemporaryDir m_packageFolder;
    // Full path of the built .deb. It stays empty until debianPackageBuilds() has found exactly
    // one with the expected name.
    QString m_package;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // If the install fails, Qt Test skips all the other tests, so its message is the one to read.
    // Both channels are merged to have cmake's errors in it.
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
    // The kind chooses which path helper resolves the name, so the rows do not depend on how the
    // build lays out its directories.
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
    QTest::newRow("metainfo") << u"data"_s << u"metainfo/org.tunora.Tunora.metainfo.xml"_s << false;
    QTest::newRow("program's manual") << u"man"_s << u"tunora"_s << false;
    QTest::newRow("command line's manual") << u"man"_s << u"tunora-cli"_s << false;
    QTest::newRow("sample directory's manual") << u"man"_s << u"tunora-sampledir"_s << false;
    QTest::newRow("copyright") << u"data"_s << u"doc/tunora/copyright"_s << false;
    QTest::newRow("changelog") << u"data"_s << u"doc/tunora/changelog.gz"_s << false;
    QTest::newRow("completion") << u"data"_s << u"bash-completion/completions/tunora-cli"_s << false;
}

void TestInstall::installedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, executable);
    // Anything other than bin, libexec and man falls through to the data directory, including a
    // misspelt kind, which then shows as a missing file.
    const QString path = kind == u"bin"_s       ? bin(name)
                       : kind == u"libexec"_s ? libexec(name)
                       : kind == u"man"_s     ? manPage(name)
                                              : data(name);
    const QFileInfo info(path);
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
    // Works in both directions: a program without its execute bit fails, and so does a data file
    // that has one.
    QCOMPARE(info.isExecutable(), executable);
}

void TestInstall::desktopFileValidates()
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // A missing validator fails the test instead of skipping it, so the check cannot drop out
    // unnoticed on a machine that lacks the tool.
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

    // The entry starts the installed program by name, handing it the files
    // and addresses opened with it, and uses the installed icon.
    QFile file(desktopFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Split into lines so that contains() compares whole lines; an Exec line with anything extra
    // on it would not match.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.contains("Exec=tunora %U"));
    QVERIFY(lines.contains("Icon=org.tunora.Tunora"));
    // The playlists Tunora imports, and icy:// stream addresses; not HLS
    // playlists, which as files hold no station to keep.
    const auto mimeLine = std::find_if(lines.cbegin(), lines.cend(),
                                       [](const QByteArray &line) { return line.startsWith("MimeType="); });
    // Checked before the iterator is dereferenced on the next line.
    QVERIFY(mimeLine != lines.cend());
    // "MimeType=" is 9 characters long. The list ends in a semicolon by custom, which only adds an
    // empty last element, so "MimeType=a;b;" gives "a", "b" and "".
    const QList<QByteArray> types = mimeLine->mid(9).split(';');
    for (const char *type : {"audio/x-scpls", "audio/x-mpegurl", "audio/mpegurl", "application/xspf+xml",
                             "audio/x-ms-asx", "x-scheme-handler/icy"})
        QVERIFY2(types.contains(type), type);
    QVERIFY(!types.contains("application/vnd.apple.mpegurl"));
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
    // The assignment sits inside the polled condition, so the lookup is repeated until it finds a
    // port, and port then keeps the value that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT((port = listeningLoopbackPort(pid)) != 0, kStartTimeoutMs);
    // Listening alone would not show that the window reads its directory; a connection to the port
    // does.
    QTRY_VERIFY_WITH_TIMEOUT(portWasConnectedTo(pid, port), kStartTimeoutMs);
    QCOMPARE(program.state(), QProcess::Running);

    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    // An unhandled SIGTERM would count as a crash exit, so the program has to catch the signal and
    // leave its event loop with code 0.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestInstall::cliReadsTheSampleDirectory_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedLine");
    // A whole output line has to match, so the leading tab counts: genres prints the name after a
    // tab, quick-genres prints it alone.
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
    // The full output is the failure message, which shows what was printed in place of the
    // expected line.
    QVERIFY2(out.split('\n').contains(expectedLine), out.constData());
}

void TestInstall::cliRecordsWithTheInstalledLauncher()
{
    // The installed command line finds the ripper launcher beside it and the
    // real ripper records a stream for a moment.
    SampleDirectoryServer directory;
    QVERIFY(directory.listen());
    // Any station would do; the first one in the catalogue is taken, along with its first stream
    // address.
    const QStringList streams = directory.streamUrls(directory.catalogue().stations().constFirst().id);
    QVERIFY(!streams.isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QProcess cli;
    cli.setProcessEnvironment(plainEnvironment(m_env.home()));
    // The --seconds 2 argument makes the recording end by itself, well inside the run timeout.
    cli.start(bin(u"tunora-cli"_s),
              {u"record"_s, streams.constFirst(), folder.path(), u"--seconds"_s, u"2"_s});
    QVERIFY(cli.waitForFinished(kRunTimeoutMs));
    const QByteArray err = cli.readAllStandardError();
    const QByteArray out = cli.readAllStandardOutput();
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
             QByteArray(out + err).constData());
    // The exit code alone does not prove that a stream was read, so the server's own count of
    // bytes sent is checked as well.
    QVERIFY(directory.streamBytesSent() > 0);
}

void TestInstall::metainfoValidates()
{
    const QString validator = tool("appstreamcli");
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing (appstream)");
    const QString metainfo = data(u"metainfo/org.tunora.Tunora.metainfo.xml"_s);
    // With --no-net the result does not depend on whether the addresses in the metainfo can be
    // reached from the machine running the test.
    const Ran validated = run(validator, {u"validate"_s, u"--no-net"_s, metainfo});
    const QByteArray said = validated.out + validated.err;
    QVERIFY2(validated.exitCode == 0, said.constData());
    // Errors, warnings and infos are printed as "E:", "W:", "I:" lines.
    for (const QByteArray &line : said.split('\n'))
        QVERIFY2(!line.startsWith("E:") && !line.startsWith("W:") && !line.startsWith("I:"), said.constData());

    // It names the installed desktop file, the installed programs and this version.
    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QVERIFY(QFileInfo::exists(data(u"applications/org.tunora.Tunora.desktop"_s)));
    // TUNORA_VERSION is a string literal joined to its neighbours at compile time, so raising the
    // version without adding a release entry to the metainfo fails here.
    for (const QByteArray &expected :
         {QByteArray("<launchable type=\"desktop-id\">org.tunora.Tunora.desktop</launchable>"),
          QByteArray("<binary>tunora</binary>"), QByteArray("<binary>tunora-cli</binary>"),
          QByteArray("<release version=\"" TUNORA_VERSION "\"")})
        QVERIFY2(xml.contains(expected), expected.constData());
}

void TestInstall::manualPagesRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("nameLine");
    QTest::addColumn<bool>("readsEnvironment"); // then it has an ENVIRONMENT section
    // The expected text is the beginning of the line under NAME, so it may stop early, as the one
    // for tunora-cli does.
    QTest::newRow("tunora") << u"tunora"_s
                            << QByteArray("tunora - browse radio directories, listen to stations and record them")
                            << true;
    QTest::newRow("tunora-cli") << u"tunora-cli"_s << QByteArray("tunora-cli - browse radio directories, play")
                                << true;
    QTest::newRow("tunora-sampledir")
        << u"tunora-sampledir"_s << QByteArray("tunora-sampledir - serve Tunora's sample radio directory") << false;
}

void TestInstall::manualPagesRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, nameLine);
    QFETCH(bool, readsEnvironment);
    const QString man = tool("man");
    QVERIFY2(!man.isEmpty(), "man is missing (man-db)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // At this width the NAME description stays on one line, which the comparison with nameLine
    // relies on. The fixed locale keeps the output from varying with the tester's language.
    env.insert(u"MANWIDTH"_s, u"200"_s);
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // With -l man reads the given file instead of searching its own path, and cat as the pager
    // keeps it from waiting for a key.
    const Ran shown = run(man, {u"--warnings"_s, u"-l"_s, u"-P"_s, u"cat"_s, manPage(name)}, env);
    QVERIFY2(shown.exitCode == 0, shown.err.constData());
    // groff's warnings (a misspelt request, a line too long) come on stderr.
    QVERIFY2(shown.err.trimmed().isEmpty(), shown.err.constData());
    const QList<QByteArray> lines = shown.out.split('\n');
    // The rendered page starts with its header line and a blank one, so NAME is at index 2 and its
    // text at index 3. The size is tested first, which keeps at(3) in range.
    QVERIFY2(lines.size() > 3 && lines.at(2) == "NAME", shown.out.constData());
    QVERIFY2(lines.at(3).trimmed().startsWith(nameLine), lines.at(3).constData());
    // Checked both ways: a page whose row says false must not have the section.
    QCOMPARE(lines.contains("ENVIRONMENT"), readsEnvironment);
    QVERIFY(lines.contains("EXIT STATUS"));
}

QStringList TestInstall::cliCommands() const
{
    // The commands --help lists, two spaces in, one a line.
    const Ran help = run(bin(u"tunora-cli"_s), {u"--help"_s}, plainEnvironment(m_env.home()));
    QStringList commands;
    // A small state machine: the heading switches collecting on and an empty line switches it off,
    // so indented options in other parts of the help are not taken for commands. A line like "
    // play ADDRESS" yields "play". If the program fails, the list stays empty.
    bool inCommands = false;
    for (const QByteArray &line : help.out.split('\n')) {
        if (line == "Commands:")
            inCommands = true;
        else if (line.isEmpty())
            inCommands = false;
        else if (inCommands && line.startsWith("  "))
            commands << QString::fromUtf8(line.simplified().split(' ').constFirst());
    }
    return commands;
}

Ran TestInstall::complete(const QStringList &words) const
{
    // The completion function is the one the script registers with complete -F.
    const QString script = uR"(source "$1"; shift
function=$(complete -p tunora-cli | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
"$function" tunora-cli
printf '%s\n' "${COMPREPLY[@]}")"_s;
    // The word after the script becomes $0. The completion file is $1, which the script shifts
    // away, so the remaining arguments are exactly the command line to complete.
    return run(tool("bash"), QStringList{u"-c"_s, script, u"bash"_s, completion(), u"tunora-cli"_s} + words);
}

void TestInstall::everyCommandIsDocumentedAndCompleted()
{
    const QStringList commands = cliCommands();
    // An empty or badly parsed list would let the loop below pass without checking anything, so a
    // minimum is required first.
    QVERIFY(commands.size() >= 5);
    // Reads the page's source, not its rendered text, because the check below looks for the macros
    // that open a command's paragraph.
    const Ran page = run(tool("gzip"), {u"-dc"_s, manPage(u"tunora-cli"_s)});
    QVERIFY2(page.exitCode == 0, page.err.constData());
    const QList<QByteArray> pageLines = page.out.split('\n');
    // A single empty word stands for pressing Tab right after the program's name, where all
    // commands have to be offered.
    const Ran offered = complete({QString()});
    QVERIFY2(offered.exitCode == 0, offered.err.constData());
    const QList<QByteArray> offers = offered.out.split('\n');
    for (const QString &command : commands) {
        // The page gives each command its own paragraph: ".B name" or ".BI name ARGUMENTS".
        const QByteArray troff = command.toUtf8().replace("-", "\\-");
        const QByteArray alone = QByteArray(".B ") + troff;
        // The trailing blank makes the name end there, so a command is not taken as documented
        // because a longer name starts with it.
        const QByteArray withArguments = QByteArray(".BI ") + troff + ' ';
        const bool documented = std::any_of(pageLines.cbegin(), pageLines.cend(), [&](const QByteArray &l) {
            return l == alone || l.startsWith(withArguments);
        });
        QVERIFY2(documented, qPrintable(command));
        QVERIFY2(offers.contains(command.toUtf8()), qPrintable(command));
    }
}

void TestInstall::completionOffers_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    // The words leave out the program's name, which complete() puts in front. An empty last word
    // means that a new word has been started but nothing typed yet.
    QTest::newRow("a command's start") << QStringList{u"quick"_s} << QStringList{u"quick-genres"_s};
    QTest::newRow("an option") << QStringList{u"--d"_s} << QStringList{u"--directory"_s};
    QTest::newRow("directories")
        << QStringList{u"--directory"_s, QString()}
        << QStringList{u"radio-browser"_s, u"icecast"_s, u"sample"_s};
    QTest::newRow("a directory's start") << QStringList{u"--directory"_s, u"ic"_s} << QStringList{u"icecast"_s};
    QTest::newRow("a command after the directory")
        << QStringList{u"--directory"_s, u"sample"_s, u"aud"_s} << QStringList{u"audience"_s};
    QTest::newRow("record's length") << QStringList{u"record"_s, u"http://127.0.0.1/"_s, u"/"_s, u"--s"_s}
                                     << QStringList{u"--seconds"_s};
    QTest::newRow("play's length") << QStringList{u"play"_s, u"http://127.0.0.1/"_s, u"--"_s}
                                   << QStringList{u"--seconds"_s};
    QTest::newRow("nothing after genres") << QStringList{u"genres"_s, QString()} << QStringList{};
}

void TestInstall::completionOffers()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    const Ran completed = complete(words);
    QVERIFY2(completed.exitCode == 0, completed.err.constData());
    QVERIFY2(completed.err.isEmpty(), completed.err.constData());
    // Skipping empty parts drops the final line break, and also the lone empty line printed when
    // nothing is offered, so that the genres row compares equal to an empty list. The order of the
    // offers counts too.
    const QStringList got = QString::fromUtf8(completed.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(got, offered);
}

void TestInstall::debianPackageBuilds()
{
    QVERIFY(m_packageFolder.isValid());
    // Packs from the configuration in the build tree but writes to the temporary folder, so
    // packages left over from earlier builds are not picked up below.
    const Ran packed = run(QStringLiteral(TUNORA_CPACK_COMMAND),
                           {u"-G"_s, u"DEB"_s, u"--config"_s,
                            TestEnvironment::binaryDir() + u"/CPackConfig.cmake"_s, u"-B"_s,
                            m_packageFolder.path()});
    QVERIFY2(packed.exitCode == 0, QByteArray(packed.out + packed.err).constData());
    const QStringList debs = QDir(m_packageFolder.path()).entryList({u"*.deb"_s}, QDir::Files);
    // More than one file would mean the package had been split up, and the tests that follow look
    // at a single one.
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs.constFirst().startsWith(u"tunora_" TUNORA_VERSION "_"_s), qPrintable(debs.constFirst()));
    // Set before the control fields are checked, so a wrong field fails this test while the others
    // can still examine the package.
    m_package = m_packageFolder.filePath(debs.constFirst());

    // Asked for several fields, dpkg-deb prints each one with its name in front, which is the form
    // the checks below expect.
    const Ran control = run(tool("dpkg-deb"), {u"-f"_s, m_package, u"Package"_s, u"Section"_s, u"Depends"_s});
    QVERIFY2(control.exitCode == 0, control.err.constData());
    QVERIFY2(control.out.contains("Package: tunora\n"), control.out.constData());
    QVERIFY2(control.out.contains("Section: sound\n"), control.out.constData());
    // Names are looked for as substrings, so version limits and suffixed names such as
    // libqt6core6t64 are accepted as well.
    const QByteArray depends = control.out.mid(control.out.indexOf("Depends: "));
    // The programs it runs, and the Qt libraries dpkg-shlibdeps found it links.
    for (const char *package : {"mplayer", "streamripper", "ffmpeg", "qt6-qpa-plugins", "libqt6core6", "libqt6widgets6"})
        QVERIFY2(depends.contains(package), depends.constData());
}

void TestInstall::debianPackageHolds_data()
{
    QTest::addColumn<QString>("path");
    // Paths start with "./" because that is how dpkg-deb lists the archive. They are spelt out
    // with /usr, so this also pins the prefix the package is built for.
    for (const char *path : {"./usr/bin/tunora", "./usr/bin/tunora-cli", "./usr/bin/tunora-sampledir",
                             "./usr/libexec/tunora/streamripper", "./usr/libexec/tunora/ffmpeg",
                             "./usr/share/applications/org.tunora.Tunora.desktop",
                             "./usr/share/metainfo/org.tunora.Tunora.metainfo.xml",
                             "./usr/share/man/man1/tunora.1.gz", "./usr/share/man/man1/tunora-cli.1.gz",
                             "./usr/share/man/man1/tunora-sampledir.1.gz",
                             "./usr/share/doc/tunora/copyright", "./usr/share/doc/tunora/changelog.gz",
                             "./usr/share/bash-completion/completions/tunora-cli"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstall::debianPackageHolds()
{
    QFETCH(QString, path);
    QVERIFY2(!m_package.isEmpty(), "the package was not built");
    const Ran listed = run(tool("dpkg-deb"), {u"-c"_s, m_package});
    QVERIFY2(listed.exitCode == 0, listed.err.constData());
    // "-rwxr-xr-x root/root 12345 2026-12-16 18:00 ./usr/bin/tunora": the path comes last.
    const QByteArray entry = QByteArray(" ") + path.toUtf8();
    bool found = false;
    for (const QByteArray &line : listed.out.split('\n'))
        found = found || line.endsWith(entry);
    QVERIFY2(found, listed.out.constData());
}

void TestInstall::debianPackageRuns()
{
    // Unpacked into a scratch root, the packaged command line runs and its
    // metainfo names a desktop file of the same tree.
    QVERIFY2(!m_package.isEmpty(), "the package was not built");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Extracts the files without installing the package, so neither root rights nor the listed
    // dependencies are asked for.
    const Ran unpacked = run(tool("dpkg-deb"), {u"-x"_s, m_package, root.path()});
    QVERIFY2(unpacked.exitCode == 0, unpacked.err.constData());
    const Ran help = run(root.filePath(u"usr/bin/tunora-cli"_s), {u"--help"_s}, plainEnvironment(m_env.home()));
    QVERIFY2(help.exitCode == 0, help.err.constData());
    QVERIFY2(help.out.startsWith("Usage: tunora-cli"), help.out.constData());
    // Checks the tree as a whole, so it catches a metainfo file and a desktop file that are each
    // valid but do not fit together.
    const Ran tree = run(tool("appstreamcli"), {u"validate-tree"_s, u"--no-net"_s, root.path()});
    QVERIFY2(tree.exitCode == 0, QByteArray(tree.out + tree.err).constData());
}

void TestInstall::debianPackageIsLintianClean()
{
    QVERIFY2(!m_package.isEmpty(), "the package was not built");
    const QString lintian = tool("lintian");
    QVERIFY2(!lintian.isEmpty(), "lintian is missing (lintian)");
    // Its scratch files go where they are removed afterwards.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, scratch.path());
    // A display limit of 0 means no limit, so repeated findings are all printed and appear in the
    // failure message.
    const Ran linted = run(lintian, {u"--tag-display-limit"_s, u"0"_s, m_package}, env);
    const QByteArray said = linted.out + linted.err;
    QVERIFY2(linted.exitCode == 0, said.constData());
    // Errors and warnings are "E: " and "W: " lines; notes ("I: ") may stay.
    for (const QByteArray &line : said.split('\n'))
        QVERIFY2(!line.startsWith("E: ") && !line.startsWith("W: "), said.constData());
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
    // Created before the start so that the end of the process cannot be missed.
    QSignalSpy finished(&cli, &QProcess::finished); // the server answers from this event loop
    // No --seconds is needed, since without a ripper the command should end on its own; if a
    // launcher were found after all, the recording would go on and the exit check would fail.
    cli.start(bin(u"tunora-cli"_s), {u"record"_s, streams.constFirst(), folder.path()});
    QVERIFY(finished.wait(kRunTimeoutMs));
    QCOMPARE(cli.exitCode(), 1);
    // The whole of stderr is compared, so an extra warning fails the test as well as a different
    // message.
    QCOMPARE(cli.readAllStandardError(),
             QByteArray("tunora-cli: The ripper program \"streamripper\" was not found.\n"));
}

// No GUI is needed in the test process itself; the one graphical program it starts is a child with
// the offscreen platform set in its environment.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
