#pragma once

#include <functional>

class QThreadPool;

// The program's own thread pool: the effects form's worker, the drop area's
// reads and the encodings run on it. Qt's global pool stays with Qt's own
// parallel scaling and conversion, which a caller on one of the global pool's
// threads would get on one core only.
class WorkerPool
{
public:
    // The one pool, made on first use with as many threads as the machine has
    // cores. Made on the application's thread it is a child of the
    // application, named "WorkerPool", and ends with it, waiting for its work;
    // made before there is an application or from another thread it lives
    // until the process ends. Never null.
    static QThreadPool *instance();

    // Runs piece(0) .. piece(count - 1), each once, on the calling thread and
    // on as many threads of the pool as are free now; returns when every piece
    // has run. Never waits for a thread to become free, so it may be called
    // from a thread of the pool itself.
    static void spread(int count, const std::function<void(int)> &piece);
};
