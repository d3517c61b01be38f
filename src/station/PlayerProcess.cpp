#include "PlayerProcess.h"

#include "ProxyEnvironment.h"
#include "StreamAddress.h"
#include "UserPreferences.h"

#include <QByteArrayView>
#include <QCoreApplication>

#include <optional>

namespace {
// Bound on each wait at the application's end, before and after the kill.
constexpr std::chrono::milliseconds kFinalWait{2000};
// Bound on the wait for the child's exec; see start().
constexpr int kStartWaitMs = 5000;
// mplayer's lines are short; a longer run without a line end is not one of them.
constexpr qsizetype kLongestLine = 4096;
}

PlayerProcess::PlayerProcess(QObject *parent)
    : QObject(parent)
    , m_process(this) // a child, so that tests can reach the process's own signals
    , m_stopper(new ProcessStopper(&m_process))
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &PlayerProcess::readOutput);
    connect(&m_process, &QProcess::finished, this, &PlayerProcess::onFinished);
}

PlayerProcess::~PlayerProcess()
{
    // Only reached with a live child at the application's end (or when the
    // event loop is gone): end it here rather than leave it playing.
    QObject::disconnect(&m_process, nullptr, this, nullptr);
    m_stopper->stopAndWait(kFinalWait);
}

bool PlayerProcess::start(const QString &program, const QString &argument)
{
    return startWith(program, {argument});
}

bool PlayerProcess::start(const QString &program, const StreamAddress &address)
{
    const QString url = address.url.toString(QUrl::FullyEncoded);
    QStringList arguments;
    if (address.hls)
        arguments << QStringLiteral("--hls");
    else if (address.ogg)
        arguments << QStringLiteral("--ogg");
    return startWith(program, arguments << url);
}

bool PlayerProcess::startWith(const QString &program, const QStringList &arguments)
{
    m_paused = false;
    m_process.setProgram(program);
    // The address stays last, where the launcher looks for it.
    m_process.setArguments(QStringList{QStringLiteral("--volume"), QString::number(m_volume)} + arguments);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // No proxy for the tap's loopback address: mplayer would send even that
    // to the proxy. The address is the last argument.
    QProcessEnvironment environment = ProxyEnvironment().forChild(QUrl(arguments.value(arguments.size() - 1)));
    // The audio output chosen in Preferences, unless the environment names one.
    const QString output = UserPreferences::effectiveAudioOutput();
    if (!output.isEmpty() && qEnvironmentVariableIsEmpty("TUNORA_MPLAYER_AO"))
        environment.insert(QStringLiteral("TUNORA_MPLAYER_AO"), output);
    m_process.setProcessEnvironment(environment);
    // Standard input is the player's command line (a pipe of its own).
    m_process.start(QIODevice::ReadWrite);
    // On Linux, Qt's waitForStarted returns as soon as the child has called
    // exec or failed to (its start pipe closes on exec); it never waits on
    // the player's own work. Bounded all the same, so that a child stuck
    // before exec cannot hold the main thread.
    if (m_process.waitForStarted(kStartWaitMs))
        return true;
    // A child stuck before exec is ended and reaped later, not waited for.
    m_stopper->stop();
    return false;
}

bool PlayerProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

qint64 PlayerProcess::processId() const
{
    return m_process.processId();
}

void PlayerProcess::terminate()
{
    m_stopper->stop();
}

void PlayerProcess::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    send("pausing_keep_force volume " + QByteArray::number(m_volume) + " 1");
}

void PlayerProcess::pause()
{
    if (m_paused || !isRunning())
        return;
    m_paused = true;
    send("pause"); // a toggle
}

void PlayerProcess::resume()
{
    if (!m_paused || !isRunning())
        return;
    m_paused = false;
    send("pause");
}

void PlayerProcess::ask(Property property)
{
    const QByteArrayView name = property == Property::Volume ? "volume" : "pause";
    send("pausing_keep_force get_property " + name.toByteArray());
}

void PlayerProcess::send(const QByteArray &command)
{
    // Before the start, after the end, or once a stop is under way: nobody
    // would read it.
    if (m_process.state() != QProcess::Running || m_stopper->stopRequested())
        return;
    m_process.write(command + '\n');
}

void PlayerProcess::readOutput()
{
    // Always read, so that the player never blocks on a full pipe.
    m_partialLine += m_process.readAllStandardOutput();
    qsizetype lineStart = 0;
    qsizetype lineEnd = m_partialLine.indexOf('\n');
    while (lineEnd >= 0) {
        handleLine(QByteArrayView(m_partialLine.constData() + lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        lineEnd = m_partialLine.indexOf('\n', lineStart);
    }
    m_partialLine.remove(0, lineStart);
    if (m_partialLine.size() > kLongestLine)
        m_partialLine.clear();
}

void PlayerProcess::handleLine(QByteArrayView line)
{
    if (!m_startedPlaying && line.trimmed() == QByteArrayView(kStartingPlayback)) {
        m_startedPlaying = true;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT startedPlaying(); }, Qt::QueuedConnection);
        return;
    }
    if (std::optional<PlayerAnswer> answer = PlayerAnswer::parse(line)) {
        QMetaObject::invokeMethod(
            this, [this, answer = *answer] { Q_EMIT answered(answer); }, Qt::QueuedConnection);
    }
}

void PlayerProcess::onFinished(int exitCode)
{
    // The exit code is the signal's number after a crash.
    const int status = m_stopper->wasStopped() ? kNormalEnd : exitCode;
    // The receiver may open an alert, whose event loop may delete anything:
    // never from inside QProcess::finished.
    QMetaObject::invokeMethod(
        this, [this, status] { Q_EMIT exited(status); }, Qt::QueuedConnection);
}

void PlayerProcess::release(PlayerProcess *player)
{
    if (!player)
        return;
    player->disconnect(); // nobody hears of this player again
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        delete player;
        return;
    }
    // Kept by the application, so that whatever still runs at its end is
    // ended by the destructor above; deleted later, never in the middle of
    // its own exit report.
    player->setParent(app);
    if (!player->isRunning()) {
        player->deleteLater();
        return;
    }
    // Not waited for here: the player ends (killed after the bound if need
    // be) and the event loop reaps it.
    connect(&player->m_process, &QProcess::finished, player, &QObject::deleteLater);
    player->terminate();
}
