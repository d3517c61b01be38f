#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

// `tunora-cli record`, run as a program, with the real ripper against the
// sample service's stream.
class TestRecordCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stopsAfterSeconds();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void killsARipperThatIgnoresTheStop();
    void failedRecording();
    void refusals_data();
    void refusals();

private:
    void start(QProcess &cli, const QStringList &args);
    static QStringList lines(QProcess &cli);

    SampleDirectoryServer m_server;
    QTemporaryDir m_folder;
    QString m_address;
    QString m_name;
};

void TestRecordCommand::initTestCase()
{
    QVERIFY(m_server.listen());
    const Catalogue::Station &station = m_server.catalogue().stations().constFirst();
    m_address = m_server.streamUrls(station.id).constFirst();
    m_name = station.name;
}

void TestRecordCommand::start(QProcess &cli, const QStringList &args)
{
    cli.start(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s,
              QStringList{u"record"_s} + args);
    QVERIFY(cli.waitForStarted());
}

QStringList TestRecordCommand::lines(QProcess &cli)
{
    return QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void TestRecordCommand::stopsAfterSeconds()
{
    QProcess cli;
    start(cli, {m_address, m_folder.path(), u"--seconds"_s, u"2"_s});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = lines(cli);
    // The first status is printed at once, then one a second and on changes.
    QVERIFY2(out.size() >= 3, qPrintable(out.join(u'\n')));
    // The address names the recording until the stream's name arrives.
    QCOMPARE(out.constFirst(), u"\t"_s + m_address);
    QVERIFY2(QRegularExpression(u"\t"_s + QRegularExpression::escape(m_name)
                                + u" \\((.+, )?Stopped\\)$"_s)
                 .match(out.constLast())
                 .hasMatch(),
             qPrintable(out.constLast()));
    for (const QString &line : out)
        QCOMPARE(line.count(u'\t'), 1);
}

void TestRecordCommand::stopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("limit");
    QTest::newRow("SIGINT") << SIGINT << QStringList();
    QTest::newRow("SIGTERM") << SIGTERM << QStringList();
    // Longer than a timer can count in milliseconds: the limit is not due yet.
    QTest::newRow("SIGTERM before a month-long limit") << SIGTERM
                                                      << QStringList{u"--seconds"_s, u"2600000"_s};
}

void TestRecordCommand::stopsOnSignal()
{
    QFETCH(int, signal);
    QFETCH(QStringList, limit);
    QProcess cli;
    start(cli, QStringList{m_address, m_folder.path()} + limit);
    // Once the ripper has named the stream it is ready for its end.
    QString seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += QString::fromUtf8(cli.readAllStandardOutput()))
                                 .contains(m_name),
                             20000);
    ::kill(pid_t(cli.processId()), signal);
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(lines(cli).constLast().endsWith(u"Stopped)"_s));
}

// A ripper that ignores SIGTERM is killed after the bound; the recording
// still ends as stopped, not failed, and nothing is left running.
void TestRecordCommand::killsARipperThatIgnoresTheStop()
{
    QTemporaryDir resources;
    QFile launcher(resources.filePath(u"streamripper"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    // The stream's name is reported only once the signal is ignored: seeing it
    // in the output shows that the stop found it so.
    launcher.write("#!/bin/sh\ntrap '' TERM\necho $$ > \"$(dirname \"$0\")/pid\"\n"
                   "printf 'stream: Deaf FM\\n' >&2\nexec sleep 300\n");
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TUNORA_RESOURCES"_s, resources.path());
    cli.setProcessEnvironment(environment);
    start(cli, {m_address, m_folder.path(), u"--seconds"_s, u"1"_s});
    // Ends at all: the stop after a second, then the kill after the bound.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = lines(cli);
    QVERIFY2(!out.isEmpty(), qPrintable(QString::fromUtf8(cli.readAllStandardError())));
    QCOMPARE(out.constLast(), u"\tDeaf FM (Stopped)"_s);

    QFile pidFile(resources.filePath(u"pid"_s));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const auto pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    QVERIFY(pid > 0);
    QVERIFY(::kill(pid, 0) == -1 && errno == ESRCH);
}

void TestRecordCommand::failedRecording()
{
    QProcess cli;
    const QString address = m_server.baseUrl() + u"/stream/999999"_s;
    start(cli, {address, m_folder.path()});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(lines(cli).constLast(), u"HTTP:404 Not Found\t"_s + address + u" (Failed.)"_s);
}

void TestRecordCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << QStringList() << 2
                             << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    QTest::newRow("no folder") << QStringList{u"http://127.0.0.1:1/"_s} << 2
                               << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    QTest::newRow("seconds not a number")
        << QStringList{u"http://127.0.0.1:1/"_s, u"/tmp"_s, u"--seconds"_s, u"soon"_s} << 2
        << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    QTest::newRow("address read as an option")
        << QStringList{u"-d"_s, u"/tmp"_s} << 1 << u"tunora-cli: This is not a stream address.\n"_s;
    QTest::newRow("not a stream address")
        << QStringList{u"ftp://127.0.0.1/"_s, u"/tmp"_s} << 1
        << u"tunora-cli: This is not a stream address.\n"_s;
}

void TestRecordCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);

    QProcess cli;
    start(cli, args);
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), status);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), message);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestRecordCommand)
#include "tst_record_command.moc"
