#pragma once

#include <QObject>

class Station;

// The recorder window's controller: one row per recording.
class StreamRecorder : public QObject
{
    Q_OBJECT
public:
    explicit StreamRecorder(QObject *parent = nullptr);
    ~StreamRecorder() override;

    static StreamRecorder *getInstance();

    void recordStation(Station *station);
    bool hasRunningProcess() const;
    void killProcesses();
};
