/*
 * Pumps Qt's posted events, deferred deletions and due events in a polling loop, until both thread
 * pools have shown no active threads for three rounds running (settle) or a caller's condition
 * holds (waitUntil). Either gives up and returns false once the timeout passes; both share pump().
 */
#include "idle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QThreadPool>

namespace {
void pump()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}

bool Idle::settle(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    int quietRounds = 0;
    while (timer.elapsed() < timeoutMs) {
        // Qt's pool and the program's own (a child of the application).
        const QThreadPool *workers = qApp->findChild<QThreadPool *>(QStringLiteral("WorkerPool"),
                                                                    Qt::FindDirectChildrenOnly);
        const bool busyPool = QThreadPool::globalInstance()->activeThreadCount() > 0
            || (workers && workers->activeThreadCount() > 0);
        pump();
        if (!busyPool) {
            // The busy state is read before pumping, so work that a pumped event starts resets the
            // count on the next round; three quiet rounds in a row are required.
            if (++quietRounds >= 3)
                return true;
        } else {
            quietRounds = 0;
            if (busyPool)
                QThread::msleep(1);
        }
    }
    return false;
}

bool Idle::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true even
        // with a timeout of 0.
        if (timer.elapsed() >= timeoutMs)
            return false;
        pump();
        QThread::msleep(1);
    }
    return true;
}
