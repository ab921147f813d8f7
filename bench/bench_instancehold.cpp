// Measures what peers cost the first instance.
//
// A slow peer: a first instance with a 10 ms timer on its thread, and a peer
// (this program as a child) that connects, sends a marked text one byte every
// INTERVAL ms for BYTES bytes and then its NUL. Prints the longest gap between
// the timer's ticks, when the connection ended (peer's view) and whether the
// text was delivered.
//
//   bench_instancehold [BYTES [INTERVAL]]      (default 15 bytes, 800 ms)
//
// Many peers: a first instance, and N peers (this program, started detached so
// that their memory is not counted as the first instance's by
// /usr/bin/time -v) that each send a text of MIB MiB at once, with
// sendMessage, or "patient": the marked text built before connecting and
// written as slowly as the first instance takes it, for up to a minute.
// Prints how many arrived and the first instance's peak resident size; ends
// when all arrived or nothing arrived for 10 s.
//
//   bench_instancehold --peers N MIB [patient]
#include "singleappcheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <sys/resource.h>

#include <cstdio>

using QMRequest::SingleAppCheck;

namespace {

// The peer: exit 0 when it sent everything, 1 when the receiver closed first.
int drip(const QString &key, int bytes, int intervalMs)
{
    QLocalSocket socket;
    socket.connectToServer(SingleAppCheck::serverName(key));
    if (!socket.waitForConnected(5000))
        return 2;
    QElapsedTimer clock;
    clock.start();
    socket.write("\xEF\xBB\xBF");
    socket.waitForBytesWritten(5000);
    for (int i = 0; i <= bytes; ++i) {
        QThread::msleep(intervalMs);
        // A closed receiver shows as end of stream.
        if (socket.waitForReadyRead(0) || socket.state() != QLocalSocket::ConnectedState) {
            std::printf("peer: dropped after %d bytes, %.1f s\n", i, clock.elapsed() / 1000.0);
            return 1;
        }
        socket.write(i < bytes ? QByteArray("d") : QByteArray(1, '\0'));
        socket.waitForBytesWritten(5000);
    }
    std::printf("peer: sent %d bytes and the end in %.1f s\n", bytes, clock.elapsed() / 1000.0);
    socket.waitForDisconnected(30000);
    return 0;
}

// A peer of many: exit 0 when it sent its text.
int send(const QString &key, int index, int mib, bool patient)
{
    bool sent = false;
    if (patient) {
        const QByteArray bytes = "\xEF\xBB\xBF" + QByteArray(mib * 1024 * 1024, 'm') + '\0';
        QLocalSocket socket;
        socket.connectToServer(SingleAppCheck::serverName(key));
        sent = socket.waitForConnected(60000);
        socket.write(bytes);
        while (sent && socket.bytesToWrite() > 0)
            sent = socket.waitForBytesWritten(60000);
        socket.disconnectFromServer();
    } else {
        const QString message(mib * 1024 * 1024, QLatin1Char('m'));
        SingleAppCheck peer(key);
        sent = peer.isRunning() && peer.sendMessage(message);
    }
    std::printf("peer %d: %s\n", index, sent ? "sent" : "failed");
    return sent ? 0 : 1;
}

int manyPeers(QCoreApplication &app, int peers, int mib, bool patient)
{
    const QString key = QStringLiteral("bench-peers-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    SingleAppCheck first(key);
    int delivered = 0;
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &app, &QCoreApplication::quit);
    QObject::connect(&first, &SingleAppCheck::messageAvailable, [&](const QString &message) {
        if (message.size() == mib * 1024 * 1024)
            ++delivered;
        if (delivered == peers)
            QCoreApplication::quit();
        idle.start(10000);
    });
    for (int i = 0; i < peers; ++i)
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--send"), key, QString::number(i), QString::number(mib),
                                 QString::number(patient)});
    idle.start(10000);
    app.exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("receiver: %d of %d messages of %d MiB delivered, peak resident %.0f MiB\n", delivered, peers, mib,
                usage.ru_maxrss / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--drip") == 0)
        return drip(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    if (argc == 6 && qstrcmp(argv[1], "--send") == 0)
        return send(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]) != 0);
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], "--peers") == 0)
        return manyPeers(app, atoi(argv[2]), atoi(argv[3]), argc == 5 && qstrcmp(argv[4], "patient") == 0);

    const int bytes = argc > 1 ? atoi(argv[1]) : 15;
    const int intervalMs = argc > 2 ? atoi(argv[2]) : 800;
    const QString key = QStringLiteral("bench-hold-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    SingleAppCheck first(key);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    int delivered = 0;
    QObject::connect(&first, &SingleAppCheck::messageAvailable, [&](const QString &) { ++delivered; });

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&peer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [] { QTimer::singleShot(200, [] { QCoreApplication::quit(); }); });
    sinceTick.start();
    ticker.start(10);
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--drip"), key, QString::number(bytes), QString::number(intervalMs)});
    app.exec();
    std::printf("receiver: longest gap between 10 ms ticks %.2f s, messages delivered %d\n",
                longestGap / 1000.0, delivered);
    return 0;
}
