#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Sends what is written to standard error to a file while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    // Restores standard error and returns what was written meanwhile.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Makes standard error a pipe nobody reads while it lives: one whose reader
// is gone (a closed terminal's tee), or one whose reader stays open but never
// reads, filled to the last byte so that a blocking write waits for ever.
class StderrToPipe
{
public:
    enum Kind { ReaderGone, Full };

    explicit StderrToPipe(Kind kind)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        if (kind == ReaderGone)
            ::close(ends[0]);
        else
            m_reader = ends[0];
        if (kind == Full && !fill(ends[1])) {
            ::close(ends[0]);
            ::close(ends[1]);
            m_reader = -1;
            return;
        }
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
    }
    ~StderrToPipe()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
        if (m_reader >= 0)
            ::close(m_reader);
    }
    bool active() const { return m_saved >= 0; }

private:
    // Writes pages, then single bytes, until the pipe takes nothing more;
    // the descriptor is blocking again afterwards.
    static bool fill(int fd)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
            return false;
        static const char page[4096] = {};
        for (size_t piece : {sizeof page, size_t(1)}) {
            while (::write(fd, page, piece) > 0) {
            }
            if (errno != EAGAIN)
                return false;
        }
        return ::fcntl(fd, F_SETFL, flags) == 0;
    }

    int m_saved = -1;
    int m_reader = -1;
};
