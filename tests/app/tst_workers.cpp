// The program's workers: where their work runs, the courier's end, the order
// in which LatestJob hands results over, and the pool's spread.

#include "idle.h"
#include "latestjob.h"
#include "poolhold.h"
#include "testmain.h"
#include "workercourier.h"
#include "workerpool.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Generous: only a broken build waits this long.
constexpr int FailAfterMs = 60000;

} // namespace

class TestWorkers : public QObject
{
    Q_OBJECT

private slots:
    void courierRunsWorkOnTheProgramsPool()
    {
        // arrange
        WorkerCourier courier;
        bool onProgramPool = false;
        bool onGlobalPool = true;
        bool done = false;

        // act
        courier.run(
            [&] {
                onProgramPool = WorkerPool::instance()->contains(QThread::currentThread());
                onGlobalPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
            },
            [&] { done = true; });

        // assert: Qt's pool stays free for Qt's own parallel image work
        QVERIFY(Idle::waitUntil([&] { return done; }, FailAfterMs));
        QVERIFY(onProgramPool);
        QVERIFY(!onGlobalPool);
    }

    void workerRunsWhileQtsPoolIsHeld()
    {
        // arrange: every thread of Qt's pool busy
        PoolHold hold(QThreadPool::globalInstance());
        LatestJob job;
        bool done = false;

        // act
        job.start([] {}, [&] { done = true; });

        // assert
        QVERIFY2(Idle::waitUntil([&] { return done; }, FailAfterMs),
                 "the program's work waited for a thread of Qt's pool");
    }

    void courierEndDropsWhatIsPosted_data()
    {
        QTest::addColumn<bool>("postBeforeEnd");
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("posted before the end, still waiting") << true << false;
        QTest::newRow("posted after the end") << false << false;
        QTest::newRow("posted after the end by a worker") << false << true;
    }

    void courierEndDropsWhatIsPosted()
    {
        QFETCH(bool, postBeforeEnd);
        QFETCH(bool, fromWorker);
        // arrange
        auto courier = std::make_unique<WorkerCourier>();
        const WorkerCourier::Address address = courier->address();
        QVERIFY(address.isOpen());
        std::atomic<int> ran{0};
        if (postBeforeEnd)
            address.post([&ran] { ++ran; });

        // act: the courier ends, then (maybe) something is posted
        courier.reset();
        QVERIFY2(!address.isOpen(), "the courier's end guard is left set after the courier is gone");
        if (!postBeforeEnd) {
            if (fromWorker)
                std::thread([address, &ran] { address.post([&ran] { ++ran; }); }).join();
            else
                address.post([&ran] { ++ran; });
        }
        QVERIFY(Idle::settle());

        // assert
        QVERIFY2(ran == 0, "a function posted to an ended courier ran");
    }

    void courierSkipsWorkAfterItsEnd()
    {
        // arrange: the work waits for a thread of the program's pool
        auto courier = std::make_unique<WorkerCourier>();
        std::atomic<bool> worked{false};
        {
            PoolHold hold(WorkerPool::instance());
            courier->run([&worked] { worked = true; }, [] {});
            // act
            courier.reset();
        }
        QVERIFY(Idle::settle());
        WorkerPool::instance()->waitForDone();

        // assert: nothing would have taken its result over
        QVERIFY(!worked);
    }

    // The running piece's result is handed over before the newest waiting
    // piece starts (the result it replaced is gone by then); the waiting
    // pieces before it never run; cancel() drops the running piece's result
    // and what waits. Each later piece notes, as its work begins, how many
    // hand-overs had returned and whether one was running ("+").
    void latestJobHandsOverInOrder_data()
    {
        QTest::addColumn<QStringList>("startedWhileARuns");
        QTest::addColumn<bool>("cancelWhileARuns");
        QTest::addColumn<QStringList>("startedAfterCancel");
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<QStringList>("begun");
        QTest::newRow("one waiting") << QStringList{"B"} << false << QStringList() << QStringList{"A", "B"}
                                     << QStringList{"B@1"};
        QTest::newRow("newest waiting runs") << QStringList{"B", "C", "D"} << false << QStringList()
                                             << QStringList{"A", "D"} << QStringList{"D@1"};
        QTest::newRow("cancelled") << QStringList{"B", "C"} << true << QStringList() << QStringList()
                                   << QStringList();
        QTest::newRow("cancelled, then a new piece") << QStringList{"B"} << true << QStringList{"E"}
                                                     << QStringList{"E"} << QStringList{"E@0"};
    }

    void latestJobHandsOverInOrder()
    {
        QFETCH(QStringList, startedWhileARuns);
        QFETCH(bool, cancelWhileARuns);
        QFETCH(QStringList, startedAfterCancel);
        QFETCH(QStringList, handedOver);
        QFETCH(QStringList, begun);
        // arrange: piece A runs until it is let go
        LatestJob job;
        struct Shared
        {
            QSemaphore releaseA;
            QSemaphore aEntered;
            QSemaphore entered;
            std::atomic<int> handOversReturned{0};
            std::atomic<bool> inHandOver{false};
            std::mutex mutex;
            QStringList begun;
        };
        const auto shared = std::make_shared<Shared>();
        // A is let go however the test ends.
        const std::shared_ptr<void> letGo(nullptr, [shared](void *) { shared->releaseA.release(); });
        QStringList handed;
        QStringList busyInDone;
        const auto start = [&](const QString &name, bool holdIt) {
            job.start(
                [shared, name, holdIt] {
                    if (holdIt) {
                        shared->aEntered.release();
                        shared->releaseA.acquire();
                        return;
                    }
                    {
                        std::lock_guard<std::mutex> lock(shared->mutex);
                        shared->begun << QStringLiteral("%1@%2%3").arg(name).arg(shared->handOversReturned.load())
                                             .arg(QLatin1String(shared->inHandOver ? "+" : ""));
                    }
                    shared->entered.release();
                },
                [&, name] {
                    shared->inHandOver = true;
                    handed << name;
                    // A newer piece waits: had it been started already, it
                    // would begin meanwhile.
                    if (job.isBusy()) {
                        busyInDone << name;
                        shared->entered.tryAcquire(1, 1000);
                    }
                    ++shared->handOversReturned;
                    shared->inHandOver = false;
                });
        };
        start("A", true);
        QVERIFY(shared->aEntered.tryAcquire(1, FailAfterMs));

        // act
        for (const QString &name : startedWhileARuns)
            start(name, false);
        if (cancelWhileARuns)
            job.cancel();
        for (const QString &name : startedAfterCancel)
            start(name, false);
        shared->releaseA.release();
        QVERIFY(Idle::waitUntil([&] { return !job.isBusy(); }, FailAfterMs));
        QVERIFY(Idle::settle());

        // assert
        QCOMPARE(handed, handedOver);
        QCOMPARE(busyInDone, handedOver.size() == 2 ? QStringList{"A"} : QStringList());
        std::lock_guard<std::mutex> lock(shared->mutex);
        QVERIFY2(shared->begun == begun, qPrintable(QStringLiteral("pieces began: %1; expected: %2")
                                                        .arg(shared->begun.join(", "), begun.join(", "))));
    }

    void spreadRunsEveryPieceOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("poolHeld");
        QTest::addColumn<bool>("fromPoolThread");
        QTest::newRow("pool free") << 37 << false << false;
        QTest::newRow("pool free, from a pool thread") << 37 << false << true;
        QTest::newRow("pool held: all on the caller") << 8 << true << false;
        QTest::newRow("one piece") << 1 << false << false;
        QTest::newRow("no piece") << 0 << false << false;
    }

    void spreadRunsEveryPieceOnce()
    {
        QFETCH(int, count);
        QFETCH(bool, poolHeld);
        QFETCH(bool, fromPoolThread);
        // arrange
        std::vector<std::atomic<int>> runs(size_t(qMax(count, 1)));
        std::unique_ptr<PoolHold> hold;
        if (poolHeld)
            hold = std::make_unique<PoolHold>(WorkerPool::instance());
        auto finished = std::make_shared<QSemaphore>();
        const auto spread = [&runs, count, finished] {
            WorkerPool::spread(count, [&runs](int i) { ++runs[size_t(i)]; });
            finished->release();
        };

        // act: a spread that waited for a thread would not end while the pool is held
        std::thread caller;
        if (fromPoolThread)
            WorkerPool::instance()->start(spread);
        else
            caller = std::thread(spread);
        const bool ended = finished->tryAcquire(1, FailAfterMs);
        hold.reset();
        if (caller.joinable())
            caller.join();
        WorkerPool::instance()->waitForDone();

        // assert
        QVERIFY2(ended, "the spread waited for a thread of the pool");
        for (int i = 0; i < count; ++i)
            QCOMPARE(runs[size_t(i)].load(), 1);
    }
};

GLYPH_TEST_MAIN(TestWorkers)
#include "tst_workers.moc"
