#pragma once

#include <QByteArray>

#include <cstdio>

// Captures what the process writes to stdout or stderr (file descriptor
// level) while it lives.
class OutputCapture
{
public:
    explicit OutputCapture(FILE *stream);
    ~OutputCapture();
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Stops capturing (if still capturing) and returns what was written.
    QByteArray take();

private:
    void restore();

    FILE *m_stream;
    int m_fd;
    int m_saved = -1;
    FILE *m_file = nullptr;
    QByteArray m_captured;
};
