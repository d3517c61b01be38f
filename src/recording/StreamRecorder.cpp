#include "StreamRecorder.h"

// Scaffolding: recordings are filled in with the recording work.
namespace {
StreamRecorder *theStreamRecorder = nullptr;
}

StreamRecorder::StreamRecorder(QObject *parent)
    : QObject(parent)
{
    theStreamRecorder = this;
}

StreamRecorder::~StreamRecorder()
{
    if (theStreamRecorder == this)
        theStreamRecorder = nullptr;
}

StreamRecorder *StreamRecorder::getInstance()
{
    if (!theStreamRecorder)
        theStreamRecorder = new StreamRecorder;
    return theStreamRecorder;
}

void StreamRecorder::recordStation(Station *station) { (void)station; }
bool StreamRecorder::hasRunningProcess() const { return false; }
void StreamRecorder::killProcesses() {}
