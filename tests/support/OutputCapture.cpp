/*
 * Swaps the stream's descriptor for a temporary file, then puts it back and reads the file into
 * memory; take() and the destructor share restore(), which does its work once.
 */
#include "OutputCapture.h"

#include <unistd.h>

OutputCapture::OutputCapture(FILE *stream)
    : m_stream(stream), m_fd(fileno(stream))
{
    // Text buffered earlier must go out first, or it would land in the capture.
    std::fflush(m_stream);
    m_file = std::tmpfile();
    m_saved = ::dup(m_fd);
    ::dup2(fileno(m_file), m_fd);
}

OutputCapture::~OutputCapture()
{
    restore();
}

void OutputCapture::restore()
{
    if (m_saved < 0)
        return;
    std::fflush(m_stream);
    ::dup2(m_saved, m_fd);
    ::close(m_saved);
    m_saved = -1;
    std::rewind(m_file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
        m_captured.append(buffer, static_cast<qsizetype>(n));
    std::fclose(m_file);
    m_file = nullptr;
}

QByteArray OutputCapture::take()
{
    restore();
    return m_captured;
}
