#include "workerpool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

std::mutex poolMutex;
QPointer<QThreadPool> appPool;  // a child of the application

QThreadPool *makePool()
{
    // Qt's pool is made first, so that at the process's end it is gone after
    // this one: work still running here may scale through it.
    QThreadPool::globalInstance();
    auto *pool = new QThreadPool;
    pool->setObjectName(QStringLiteral("WorkerPool"));
    pool->setMaxThreadCount(QThread::idealThreadCount());
    return pool;
}

} // namespace

QThreadPool *WorkerPool::instance()
{
    std::lock_guard<std::mutex> lock(poolMutex);
    static QThreadPool *processPool = nullptr;
    if (appPool)
        return appPool;
    if (processPool)
        return processPool;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        appPool = makePool();
        appPool->setParent(app);
        return appPool;
    }
    // Made after Qt's pool, so it ends before it.
    static const std::unique_ptr<QThreadPool> ownPool(makePool());
    processPool = ownPool.get();
    return processPool;
}

void WorkerPool::spread(int count, const std::function<void(int)> &piece)
{
    struct Shared
    {
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable ended;
        int helpers = 0;
    };
    const auto shared = std::make_shared<Shared>();
    const auto takePieces = [shared, count, &piece] {
        for (int i = shared->next++; i < count; i = shared->next++)
            piece(i);
    };

    QThreadPool *pool = instance();
    for (int h = 1; h < count; ++h) {
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            ++shared->helpers;
        }
        // Only a thread that is free now: a queued helper could start after
        // every piece is done, or never while the pool is busy.
        const bool started = pool->tryStart([shared, takePieces] {
            takePieces();
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (--shared->helpers == 0)
                shared->ended.notify_all();
        });
        if (!started) {
            std::lock_guard<std::mutex> lock(shared->mutex);
            --shared->helpers;
            break;
        }
    }
    takePieces();
    // The helpers that started are running their last piece at most.
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->ended.wait(lock, [&] { return shared->helpers == 0; });
}
