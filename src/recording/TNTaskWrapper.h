#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class ProcessStopper;
class QProcess;
class QSocketNotifier;
class TNTaskWrapperController;

// Runs one program as a child process and turns its life into calls on a
// controller: processStarted before the child exists, every chunk of its
// standard output and standard error as it is read (never assembled into
// lines), and one processFinished once the child has ended and both of its
// output streams have been read to their end, in whichever order those three
// ends come. Each stream is decoded by one decoder for its whole run, so a
// character split across two reads arrives whole, with the later chunk.
//
// The output streams are pipes of the wrapper's own rather than QProcess
// channels: QProcess closes its pipes when the child dies, which would lose
// what a grandchild still writes and hide when each stream really ends.
//
// A started wrapper holds a reference to itself until its run has been wound
// up, so the creator may let go of it at any time. Wrappers are always shared
// (create()); the last reference hands the object to deleteLater, because it
// is often dropped from inside one of the wrapper's own handlers.
class TNTaskWrapper : public QObject, public std::enable_shared_from_this<TNTaskWrapper>
{
    Q_OBJECT
public:
    // A file descriptor the caller gives the child instead of a pipe of the
    // wrapper's own. It stays the caller's; the wrapper never closes it.
    static constexpr int kNoDescriptor = -1;

    // arguments: element 0 is the program, the rest its arguments. A null
    // workingDirectory leaves the child in ours; no environment lets it
    // inherit ours. Starts nothing.
    static std::shared_ptr<TNTaskWrapper>
    create(TNTaskWrapperController *controller, int inputPipe, int outputPipe, int errorPipe,
           const QString &workingDirectory,
           const std::optional<QProcessEnvironment> &environment, const QStringList &arguments);
    ~TNTaskWrapper() override;

    void setInputStringEncoding(QStringConverter::Encoding encoding) { m_inputEncoding = encoding; }
    void setOutputStringEncoding(QStringConverter::Encoding encoding);
    QStringConverter::Encoding inputStringEncoding() const { return m_inputEncoding; }
    QStringConverter::Encoding outputStringEncoding() const { return m_outputEncoding; }

    // Launches the child; call once. Returns false when there is no program
    // to run or it cannot be started (launchError() says why); the controller
    // has then heard processStarted and hears nothing more of this run.
    bool startProcess();
    QString launchError() const { return m_launchError; }

    // Asks a running child to end (SIGTERM) without waiting, and kills it
    // (SIGKILL) if it is still there after killAfter(); its end arrives
    // later as an event. Does nothing before the start or after the child's end.
    void terminate();
    void setKillAfter(std::chrono::milliseconds bound);
    std::chrono::milliseconds killAfter() const { return m_killAfter; }
    // The child has ended of our doing: it died of our SIGTERM, or of our
    // SIGKILL after the bound. False for an end of its own, including an
    // exit status its handler of our SIGTERM chose.
    bool wasStopped() const;
    // Writes the text, in the input encoding, to the child's standard input.
    void appendInput(const QString &text);
    // Winds the run up: called by the wrapper itself once the run is complete.
    // A second call, or one on a wrapper that never launched, does nothing.
    void stopProcess();

    // For a controller that goes away before the wind-up: the run still ends
    // in order, but nothing more is sent to it.
    void releaseController() { m_controller = nullptr; }

    QProcess *task() const { return m_task; }
    bool stdoutEmpty() const { return m_stdout.empty; }
    bool stderrEmpty() const { return m_stderr.empty; }
    bool taskDidTerminate() const { return m_taskDidTerminate; }
    bool isWoundUp() const { return m_woundUp; }

Q_SIGNALS:
    // Emitted once per run, during the wind-up, with the child and its exit
    // status (-1 when the run was wound up while the child still ran).
    void processFinishedNotification(QProcess *task, int terminationStatus);

private:
    // One output stream that the wrapper reads itself (or a caller's descriptor).
    struct OutputStream
    {
        int readEnd = -1;  // ours, non-blocking; -1 once closed
        int writeEnd = -1; // the child's end until launch
        int callerDescriptor = kNoDescriptor;
        QSocketNotifier *notifier = nullptr;
        // Kept for the whole run: holds a character's first bytes until the rest arrives.
        QStringDecoder decoder;
        bool empty = false;
    };

    TNTaskWrapper(TNTaskWrapperController *controller, int inputPipe, int outputPipe,
                  int errorPipe, const QString &workingDirectory,
                  const std::optional<QProcessEnvironment> &environment,
                  const QStringList &arguments);

    bool openStream(OutputStream &stream);
    void observe(OutputStream &stream);
    void getData(OutputStream &stream);
    void deliver(OutputStream &stream, const char *bytes, qsizetype size);
    void endOfStream(OutputStream &stream);
    void drain(OutputStream &stream);
    void taskStopped();
    void removeObservations();
    void closeStream(OutputStream &stream);
    void failLaunch(const QString &why);
    QStringDecoder newDecoder() const;

    TNTaskWrapperController *m_controller;
    QProcess *m_task = nullptr;
    ProcessStopper *m_stopper = nullptr; // a child of m_task
    QString m_workingDirectory;
    std::optional<QProcessEnvironment> m_environment;
    QStringList m_arguments;
    std::chrono::milliseconds m_killAfter;
    int m_stdinPipe;
    OutputStream m_stdout;
    OutputStream m_stderr;
    QStringConverter::Encoding m_inputEncoding = QStringConverter::Utf8;
    QStringConverter::Encoding m_outputEncoding = QStringConverter::Utf8;
    bool m_taskDidTerminate = false;
    bool m_launched = false;
    bool m_woundUp = false;
    QString m_launchError;
    std::shared_ptr<TNTaskWrapper> m_self;
};
