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

    // The running piece's result is handed over after the newest waiting
    // piece has been started; the waiting pieces before it never run;
    // cancel() drops the running piece's result and what waits.
    void latestJobHandsOverInOrder_data()
    {
        QTest::addColumn<QStringList>("startedWhileARuns");
        QTest::addColumn<bool>("cancelWhileARuns");
        QTest::addColumn<QStringList>("startedAfterCancel");
        QTest::addColumn<QStringList>("handedOver");
        QTest::newRow("one waiting") << QStringList{"B"} << false << QStringList() << QStringList{"A", "B"};
        QTest::newRow("newest waiting runs") << QStringList{"B", "C", "D"} << false << QStringList()
                                             << QStringList{"A", "D"};
        QTest::newRow("cancelled") << QStringList{"B", "C"} << true << QStringList() << QStringList();
        QTest::newRow("cancelled, then a new piece") << QStringList{"B"} << true << QStringList{"E"}
                                                     << QStringList{"E"};
    }

    void latestJobHandsOverInOrder()
    {
        QFETCH(QStringList, startedWhileARuns);
        QFETCH(bool, cancelWhileARuns);
        QFETCH(QStringList, startedAfterCancel);
        QFETCH(QStringList, handedOver);
        // arrange: piece A runs until it is let go; every other piece notes its start
        LatestJob job;
        const auto releaseA = std::make_shared<QSemaphore>();
        const auto aEntered = std::make_shared<QSemaphore>();
        const auto entered = std::make_shared<QSemaphore>();
        // A is let go however the test ends.
        const std::shared_ptr<void> letGo(nullptr, [releaseA](void *) { releaseA->release(); });
        QStringList handed;
        QStringList busyInDone;
        QStringList nextStartedBeforeDone;
        const auto start = [&](const QString &name, bool holdIt) {
            job.start(
                [releaseA, aEntered, entered, holdIt] {
                    if (holdIt) {
                        aEntered->release();
                        releaseA->acquire();
                    } else {
                        entered->release();
                    }
                },
                [&, name] {
                    handed << name;
                    if (job.isBusy())
                        busyInDone << name;
                    // The newest waiting piece was started before this hand-over:
                    // its work begins while this done still runs.
                    if (job.isBusy() && entered->tryAcquire(1, FailAfterMs)) {
                        nextStartedBeforeDone << name;
                        entered->release();
                    }
                });
        };
        start("A", true);
        QVERIFY(aEntered->tryAcquire(1, FailAfterMs));

        // act
        for (const QString &name : startedWhileARuns)
            start(name, false);
        if (cancelWhileARuns)
            job.cancel();
        for (const QString &name : startedAfterCancel)
            start(name, false);
        releaseA->release();
        // Longer than a done that waits for the next piece in vain.
        QVERIFY(Idle::waitUntil([&] { return !job.isBusy(); }, 3 * FailAfterMs));
        QVERIFY(Idle::settle());

        // assert
        QCOMPARE(handed, handedOver);
        if (handedOver.size() == 2) {
            QCOMPARE(busyInDone, QStringList{"A"});
            QVERIFY2(nextStartedBeforeDone == QStringList{"A"},
                     "the newest waiting piece did not start before the running one's result was handed over");
        }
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
