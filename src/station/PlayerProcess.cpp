#include "PlayerProcess.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {
// Bound on the wait at the application's end, before the player is killed.
constexpr int kFinalWaitMs = 2000;
}

PlayerProcess::PlayerProcess(QObject *parent)
    : QObject(parent)
{
    connect(&m_process, &QProcess::finished, this, &PlayerProcess::onFinished);
}

PlayerProcess::~PlayerProcess()
{
    // Only reached with a live child at the application's end (or when the
    // event loop is gone): end it here rather than leave it playing.
    QObject::disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kFinalWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kFinalWaitMs);
    }
}

bool PlayerProcess::start(const QString &program, const QString &argument)
{
    m_process.setProgram(program);
    m_process.setArguments({argument});
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    m_process.start(QIODevice::ReadOnly);
    // Returns once the program has been executed (or could not be): no wait
    // on the player's own work.
    if (m_process.waitForStarted())
        return true;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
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
    if (!isRunning())
        return;
    m_terminateRequested = true;
    m_process.terminate();
}

void PlayerProcess::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    int status = exitCode; // the signal number after a crash
    if (exitStatus == QProcess::CrashExit && m_terminateRequested && exitCode == SIGTERM)
        status = kNormalEnd;
    Q_EMIT exited(status);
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
    // Not waited for here: the player ends on its own and the event loop
    // reaps it.
    player->terminate();
    connect(&player->m_process, &QProcess::finished, player, &QObject::deleteLater);
    QTimer::singleShot(kKillAfterMs, player, [player] { player->m_process.kill(); });
}
