#include "TNTaskWrapper.h"

#include "ProcessStopper.h"
#include "TNTaskWrapperController.h"

#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What one read of a stream may return at most.
constexpr qsizetype kChunkSize = 64 * 1024;
// Bound on the wait for the child's exec; see startProcess.
constexpr int kStartWaitMs = 5000;

// Keeps our pipe ends off 0, 1 and 2, so that giving them to the child as its
// standard streams can never overwrite one another (a parent started with a
// standard stream closed would otherwise get such a number from pipe2).
int aboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void giveToChild(int fd, int target)
{
    if (fd < 0)
        return;
    if (fd == target) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    } else {
        ::dup2(fd, target);
    }
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::shared_ptr<TNTaskWrapper>
TNTaskWrapper::create(TNTaskWrapperController *controller, int inputPipe, int outputPipe,
                      int errorPipe, const QString &workingDirectory,
                      const std::optional<QProcessEnvironment> &environment,
                      const QStringList &arguments)
{
    return std::shared_ptr<TNTaskWrapper>(
        new TNTaskWrapper(controller, inputPipe, outputPipe, errorPipe, workingDirectory,
                          environment, arguments),
        [](TNTaskWrapper *wrapper) { wrapper->deleteLater(); });
}

TNTaskWrapper::TNTaskWrapper(TNTaskWrapperController *controller, int inputPipe,
                             int outputPipe, int errorPipe, const QString &workingDirectory,
                             const std::optional<QProcessEnvironment> &environment,
                             const QStringList &arguments)
    : m_controller(controller)
    , m_workingDirectory(workingDirectory)
    , m_environment(environment)
    , m_arguments(arguments)
    , m_killAfter(ProcessStopper::kDefaultKillAfter)
    , m_stdinPipe(inputPipe)
{
    m_stdout.callerDescriptor = outputPipe;
    m_stderr.callerDescriptor = errorPipe;
}

TNTaskWrapper::~TNTaskWrapper()
{
    stopProcess();
    closeStream(m_stdout);
    closeStream(m_stderr);
    if (m_task && m_task->state() != QProcess::NotRunning) {
        // QProcess's destructor would SIGKILL the child at once and block
        // until it has gone. The child has been asked to end: it gets the
        // bound, is killed after it, and is reaped by the event loop.
        m_stopper->stopAndDelete();
    }
}

bool TNTaskWrapper::startProcess()
{
    if (m_task) {
        m_launchError = u"the process has already been started"_s;
        return false;
    }
    if (m_controller)
        m_controller->processStarted(this);

    m_task = new QProcess(this);
    m_stopper = new ProcessStopper(m_task);
    m_stopper->setKillAfter(m_killAfter);
    if (m_arguments.isEmpty()) {
        failLaunch(u"no program to run"_s);
        return false;
    }
    if (m_stdinPipe != kNoDescriptor)
        m_task->setInputChannelMode(QProcess::ForwardedInputChannel);
    // The child's output goes to our own pipes, set up below, not to QProcess's.
    m_task->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!openStream(m_stdout) || !openStream(m_stderr)) {
        failLaunch(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!m_workingDirectory.isNull())
        m_task->setWorkingDirectory(m_workingDirectory);
    if (m_environment)
        m_task->setProcessEnvironment(*m_environment);
    m_task->setProgram(m_arguments.constFirst());
    m_task->setArguments(m_arguments.mid(1));

    const int input = m_stdinPipe;
    const int output = m_stdout.callerDescriptor != kNoDescriptor ? m_stdout.callerDescriptor
                                                                   : m_stdout.writeEnd;
    const int error = m_stderr.callerDescriptor != kNoDescriptor ? m_stderr.callerDescriptor
                                                                  : m_stderr.writeEnd;
    m_task->setChildProcessModifier([input, output, error] {
        giveToChild(input, STDIN_FILENO);
        giveToChild(output, STDOUT_FILENO);
        giveToChild(error, STDERR_FILENO);
    });

    observe(m_stdout);
    observe(m_stderr);
    connect(m_task, &QProcess::finished, this, &TNTaskWrapper::taskStopped);
    // A destination the caller supplied is not ours to read: it counts as ended.
    m_stdout.empty = m_stdout.callerDescriptor != kNoDescriptor;
    m_stderr.empty = m_stderr.callerDescriptor != kNoDescriptor;
    m_stdout.decoder = newDecoder();
    m_stderr.decoder = newDecoder();

    m_task->start();
    // The child holds its copies now; ours must go, or the streams never end.
    closeDescriptor(m_stdout.writeEnd);
    closeDescriptor(m_stderr.writeEnd);
    // On Linux, Qt's waitForStarted returns as soon as the child has called
    // exec or failed to (its start pipe closes on exec); it never waits on
    // the program's own work. Bounded all the same, so that a child stuck
    // before exec cannot hold the main thread.
    if (!m_task->waitForStarted(kStartWaitMs)) {
        failLaunch(m_task->errorString());
        terminate(); // a child stuck before exec: ended and reaped later
        return false;
    }
    m_launched = true;
    m_self = shared_from_this();
    return true;
}

bool TNTaskWrapper::openStream(OutputStream &stream)
{
    if (stream.callerDescriptor != kNoDescriptor)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    stream.readEnd = aboveStandardStreams(fds[0]);
    stream.writeEnd = aboveStandardStreams(fds[1]);
    if (stream.readEnd < 0 || stream.writeEnd < 0)
        return false;
    ::fcntl(stream.readEnd, F_SETFL, ::fcntl(stream.readEnd, F_GETFL) | O_NONBLOCK);
    return true;
}

void TNTaskWrapper::observe(OutputStream &stream)
{
    if (stream.readEnd < 0)
        return;
    stream.notifier = new QSocketNotifier(stream.readEnd, QSocketNotifier::Read, this);
    connect(stream.notifier, &QSocketNotifier::activated, this, [this, &stream] { getData(stream); });
}

void TNTaskWrapper::failLaunch(const QString &why)
{
    m_launchError = why;
    removeObservations();
    closeStream(m_stdout);
    closeStream(m_stderr);
}

// One read per notice: each chunk goes on as it came, never joined into lines.
void TNTaskWrapper::getData(OutputStream &stream)
{
    if (stream.readEnd < 0)
        return;
    char buffer[kChunkSize];
    ssize_t n;
    do {
        n = ::read(stream.readEnd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        deliver(stream, buffer, n);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // End of the stream; a failed read counts as one too.
    endOfStream(stream);
}

void TNTaskWrapper::deliver(OutputStream &stream, const char *bytes, qsizetype size)
{
    QString text = stream.decoder.decode(QByteArrayView(bytes, size));
    if (stream.decoder.hasError()) {
        // Not valid in the encoding: a null text, and nothing of these bytes
        // is kept for the next chunk.
        stream.decoder.resetState();
        text = QString();
    } else if (text.isEmpty()) {
        // Only the first bytes of a character: they come with the next chunk.
        return;
    }
    if (&stream == &m_stdout) {
        if (m_controller)
            m_controller->appendOutputWithString(this, text);
        m_stdout.empty = false;
    } else {
        if (m_controller)
            m_controller->appendErrorWithString(this, text);
        m_stderr.empty = false;
    }
}

void TNTaskWrapper::endOfStream(OutputStream &stream)
{
    stream.empty = true;
    closeStream(stream);
    if (m_stdout.empty && m_stderr.empty && m_taskDidTerminate)
        stopProcess();
}

void TNTaskWrapper::taskStopped()
{
    m_taskDidTerminate = true;
    if (m_stdout.empty && m_stderr.empty)
        stopProcess();
}

void TNTaskWrapper::stopProcess()
{
    if (m_woundUp || !m_launched)
        return;
    m_woundUp = true;
    removeObservations();
    terminate();
    // Whatever is still in the pipes right now; never waits for more, so a
    // direct call while the child runs cannot block the main thread.
    drain(m_stdout);
    drain(m_stderr);
    const bool ended = m_task->state() == QProcess::NotRunning;
    const int status = ended ? m_task->exitCode() : -1;
    if (ended && m_controller)
        m_controller->processFinishedWithTerminationStatus(this, status);
    Q_EMIT processFinishedNotification(m_task, status);
    m_controller = nullptr;
    closeStream(m_stdout);
    closeStream(m_stderr);
    // Dropping the reference to ourselves may hand us to deleteLater.
    const std::shared_ptr<TNTaskWrapper> self = std::move(m_self);
}

void TNTaskWrapper::drain(OutputStream &stream)
{
    char buffer[kChunkSize];
    while (stream.readEnd >= 0) {
        const ssize_t n = ::read(stream.readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        deliver(stream, buffer, n);
    }
}

void TNTaskWrapper::removeObservations()
{
    if (m_task)
        disconnect(m_task, nullptr, this, nullptr);
    for (OutputStream *stream : {&m_stdout, &m_stderr}) {
        if (stream->notifier)
            stream->notifier->setEnabled(false);
    }
}

void TNTaskWrapper::closeStream(OutputStream &stream)
{
    if (stream.notifier) {
        stream.notifier->setEnabled(false);
        // Often called from inside the notifier's own signal.
        stream.notifier->deleteLater();
        stream.notifier = nullptr;
    }
    closeDescriptor(stream.readEnd);
    closeDescriptor(stream.writeEnd);
}

void TNTaskWrapper::terminate()
{
    if (m_stopper)
        m_stopper->stop();
}

void TNTaskWrapper::setKillAfter(std::chrono::milliseconds bound)
{
    m_killAfter = bound;
    if (m_stopper)
        m_stopper->setKillAfter(bound);
}

bool TNTaskWrapper::wasStopped() const
{
    return m_stopper && m_stopper->wasStopped();
}

void TNTaskWrapper::setOutputStringEncoding(QStringConverter::Encoding encoding)
{
    m_outputEncoding = encoding;
    m_stdout.decoder = newDecoder();
    m_stderr.decoder = newDecoder();
}

void TNTaskWrapper::appendInput(const QString &text)
{
    if (!m_task)
        return;
    QStringEncoder encoder(m_inputEncoding, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return; // the text cannot be written in this encoding
    if (m_stdinPipe == kNoDescriptor) {
        if (m_task->state() == QProcess::Running)
            m_task->write(bytes);
        return;
    }
    // The caller's own descriptor: written as the caller set it up.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_stdinPipe, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

QStringDecoder TNTaskWrapper::newDecoder() const
{
    return QStringDecoder(m_outputEncoding, QStringConverter::Flag::ConvertInitialBom);
}
