#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every thread of a pool busy until it goes, so that work handed to the
// pool meanwhile waits.
class PoolHold
{
public:
    explicit PoolHold(QThreadPool *pool)
    {
        const int threads = pool->maxThreadCount();
        // The tasks keep the semaphores: they may still be waking when the hold is gone.
        for (int i = 0; i < threads; ++i)
            pool->start([started = started, gate = gate] {
                started->release();
                gate->acquire();
            });
        started->acquire(threads);
        held = threads;
    }
    ~PoolHold() { gate->release(held); }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;

private:
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    int held = 0;
};
