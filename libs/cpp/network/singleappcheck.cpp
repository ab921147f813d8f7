#include "singleappcheck.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QMRequest {

namespace {
// How long either side waits for the peer to take or give a byte before it
// gives up: a hung peer holds it no longer, while a long message on a busy
// machine goes on while its bytes keep moving (within the bound below).
const int kSilenceMs = 1000;
// How long the receiver waits for a connection's first byte: a sender may
// build its text after connecting (ours does), which for a large text on a
// busy machine takes more than kSilenceMs.
const int kFirstByteMs = 5000;
// The receiver's bound for a whole message, counted while it is willing to
// read the connection: many times what the largest message takes on a busy
// machine, so that a slow start does not end it, while a peer that keeps
// adding a byte now and then is dropped.
const int kMessageMs = 15000;
// The most a message may hold before its NUL: a message names files, and a
// peer that sends more is dropped before its bytes fill the memory.
const int kMaxMessageBytes = 64 * 1024 * 1024;
// What the connections other than the head (the one that may fill a whole
// message) hold together: enough for many messages naming files at once.
const int kSharedBytes = 1024 * 1024;
// The most a connection's socket reads ahead of the receiver; the rest waits
// in the kernel's buffer, where it slows the sender down.
const int kPieceBytes = 64 * 1024;
// UTF-8 byte-order mark: starts a text that a NUL ends.
const QByteArray kMark("\xEF\xBB\xBF");

#ifdef Q_OS_UNIX
// A folder in which nobody but this user can create, remove or replace
// entries: a real folder, not a link, owned by this user and writable by
// neither group nor others.
bool isPrivateFolder(const QString &path)
{
    struct stat info;
    if (!QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
#endif

// Whether the server named so cannot be another user's.
bool isOwnServerName(const QString &serverName)
{
#ifdef Q_OS_UNIX
    return isPrivateFolder(QFileInfo(serverName).path());
#else
    Q_UNUSED(serverName)
    return true;
#endif
}
}

SingleAppCheck::SingleAppCheck(const QString &key)
    : m_key(key)
    , m_name(userScopedKey(key))
    , m_serverName(serverName(key))
{
    m_segment.setKey(m_name);

    // A segment left behind by a crashed instance has no holder any more and
    // would make every later start look like a second one. Attaching and
    // detaching once removes such a segment (detach deletes it when this was
    // the last attachment) and leaves a live one untouched.
    if (m_segment.attach(QSharedMemory::ReadWrite))
        m_segment.detach();

    if (m_segment.attach(QSharedMemory::ReadWrite)) {
        m_running = true;
        return;
    }

    m_running = false;
    if (!m_segment.create(1, QSharedMemory::ReadWrite)) {
        // Another instance may have created it between our attach and create.
        if (m_segment.error() == QSharedMemory::AlreadyExists
            && m_segment.attach(QSharedMemory::ReadWrite)) {
            m_running = true;
            return;
        }
        qDebug() << "Unable to create single instance.";
        return;
    }

    m_server = new QLocalServer(this);
    connect(m_server, SIGNAL(newConnection()), this, SLOT(slotReceiveMessage()));
#ifdef Q_OS_UNIX
    // Made private from the start; an existing folder is left as it is and
    // must pass the check below.
    ::mkdir(QFile::encodeName(QFileInfo(m_serverName).path()).constData(), S_IRWXU);
#endif
    if (!isOwnServerName(m_serverName)) {
        qDebug() << "Single instance server: not a private folder:" << m_serverName;
        return;
    }
    // This instance holds the segment, so nobody else listens under the key:
    // a socket file still there is a crashed instance's and would block listen.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        qDebug() << "Single instance server:" << m_server->errorString();
}

SingleAppCheck::~SingleAppCheck()
{
    if (m_segment.isAttached())
        m_segment.detach();
}

bool SingleAppCheck::isRunning() const
{
    return m_running;
}

bool SingleAppCheck::sendMessage(const QString &message)
{
    if (!m_running)
        return false;

    if (!isOwnServerName(m_serverName)) {
        qDebug() << "Single instance: not a private folder:" << m_serverName;
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_serverName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kSilenceMs)) {
        qDebug() << socket.errorString();
        return false;
    }

    // A byte-order mark before the text says that a NUL ends it; a text cut
    // because this side gave up arrives without the NUL. A receiver that
    // takes the bytes up to the first NUL as UTF-8 reads the same text, since
    // UTF-8 decoding drops a leading byte-order mark.
    socket.write(kMark + message.toUtf8() + '\0');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kSilenceMs)) {
            qDebug() << socket.errorString();
            return false;
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState
        && !socket.waitForDisconnected(kSilenceMs)) {
        qDebug() << socket.errorString();
        return false;
    }
    return true;
}

// A connection's message as it arrives. The socket belongs to the server and
// the timer to the socket; both go with the socket.
struct SingleAppCheck::Incoming
{
    QLocalSocket *socket = nullptr;
    QTimer *deadline = nullptr;
    QByteArray bytes;
    // The peer closed: what it sent is in the socket's buffer.
    bool closed = false;
    // Has bytes the budget does not let the receiver take yet: its clocks
    // stand still, since the wait is not the peer's doing.
    bool waiting = false;
    QElapsedTimer sinceByte; // since the last byte taken, or the connection
    QElapsedTimer reading; // since it last stopped waiting; invalid meanwhile
    qint64 readMs = 0; // reading time before that

    qint64 readingMs() const { return readMs + (reading.isValid() ? reading.elapsed() : 0); }
    qint64 silenceLimitMs() const { return bytes.isEmpty() ? kFirstByteMs : kSilenceMs; }
};

void SingleAppCheck::slotReceiveMessage()
{
    if (!m_server)
        return;
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Bounded before the event loop lets the socket read anything.
        socket->setReadBufferSize(kPieceBytes);
        auto owned = std::make_unique<Incoming>();
        Incoming *incoming = owned.get();
        incoming->socket = socket;
        incoming->deadline = new QTimer(socket);
        incoming->deadline->setSingleShot(true);
        incoming->sinceByte.start();
        incoming->reading.start();
        incoming->closed = socket->state() != QLocalSocket::ConnectedState;
        connect(socket, &QLocalSocket::readyRead, this, &SingleAppCheck::pump);
        connect(socket, &QLocalSocket::disconnected, this, [this, incoming] {
            incoming->closed = true;
            pump();
        });
        connect(incoming->deadline, &QTimer::timeout, this, [this, incoming] { expire(incoming); });
        m_incoming.push_back(std::move(owned));
    }
    pump();
}

void SingleAppCheck::pump()
{
    // Each message is read as its pieces arrive, never waited for, so that
    // neither a slow peer nor several at once hold this thread. After a
    // connection ends the scan starts again: emitting may run an event loop
    // that reads and ends connections too.
    for (;;) {
        Incoming *done = nullptr;
        for (const auto &incoming : m_incoming) {
            if (take(incoming.get())) {
                done = incoming.get();
                break;
            }
        }
        if (!done)
            return;
        finish(done);
    }
}

bool SingleAppCheck::take(Incoming *incoming)
{
    QLocalSocket *socket = incoming->socket;
    for (;;) {
        const qint64 available = socket->bytesAvailable();
        if (available == 0 && incoming->closed)
            return true;
        qint64 room = incoming == m_head ? kMaxMessageBytes + 1 - incoming->bytes.size()
                                         : kSharedBytes - m_sharedHeld;
        if (available > 0 && room <= 0 && !m_head) {
            // The share is full and no connection may fill a whole message:
            // this one may, so that one message always moves.
            m_head = incoming;
            m_sharedHeld -= incoming->bytes.size();
            room = kMaxMessageBytes + 1 - incoming->bytes.size();
        }
        if (available > 0 && room <= 0) {
            if (!incoming->waiting) {
                incoming->waiting = true;
                incoming->readMs += incoming->reading.elapsed();
                incoming->reading.invalidate();
                incoming->deadline->stop();
            }
            return false;
        }
        if (available == 0)
            break;
        const QByteArray piece = socket->read(qMin(available, room));
        if (piece.isEmpty())
            break;
        const int from = incoming->bytes.size();
        incoming->bytes += piece;
        if (incoming != m_head)
            m_sharedHeld += piece.size();
        incoming->sinceByte.restart();
        // The head may hold one byte past the limit, to tell a NUL there
        // from a message that is too large.
        if (incoming->bytes.indexOf('\0', from) >= 0 || incoming->bytes.size() > kMaxMessageBytes)
            return true;
    }
    if (incoming->waiting) {
        incoming->waiting = false;
        incoming->reading.start();
    }
    const qint64 silence = incoming->silenceLimitMs() - incoming->sinceByte.elapsed();
    const qint64 whole = kMessageMs - incoming->readingMs();
    incoming->deadline->start(int(qBound<qint64>(0, qMin(silence, whole), kMessageMs)));
    return false;
}

void SingleAppCheck::expire(Incoming *incoming)
{
    // Bytes that came meanwhile count first; they may end the connection.
    pump();
    const auto found = std::find_if(m_incoming.begin(), m_incoming.end(),
                                    [incoming](const std::unique_ptr<Incoming> &each) { return each.get() == incoming; });
    if (found == m_incoming.end() || incoming->waiting)
        return;
    // A timer may fire a little early: then take() has set it again.
    if (incoming->readingMs() >= kMessageMs)
        finish(incoming, "the sender is too slow");
    else if (incoming->sinceByte.elapsed() >= incoming->silenceLimitMs())
        finish(incoming, "the sender stayed silent");
    else
        return;
    pump();
}

void SingleAppCheck::finish(Incoming *incoming, const char *reason)
{
    QByteArray bytes = std::move(incoming->bytes);
    if (incoming == m_head)
        m_head = nullptr;
    else
        m_sharedHeld -= bytes.size();
    QLocalSocket *socket = incoming->socket;
    socket->disconnect(this);
    incoming->deadline->disconnect(this);
    incoming->deadline->stop();
    m_incoming.erase(std::find_if(m_incoming.begin(), m_incoming.end(),
                                  [incoming](const std::unique_ptr<Incoming> &each) { return each.get() == incoming; }));

    // A marked text is whole only with its NUL. An unmarked one comes from a
    // sender that ends its text by closing the connection: it is everything
    // up to the close (or a NUL), as such a sender means it, or up to where
    // the receiver gives up.
    const bool marked = bytes.startsWith(kMark);
    const int nul = bytes.indexOf('\0');
    const bool fits = (nul >= 0 ? nul : bytes.size()) <= kMaxMessageBytes;
    const bool whole = fits && (marked ? nul >= 0 : !bytes.isEmpty());
    if (!whole)
        qDebug() << "Single instance: incomplete message dropped:"
                 << (!fits ? QByteArray("the message is too large")
                     : reason ? QByteArray(reason)
                              : socket->errorString().toLatin1());
    else if (nul >= 0)
        bytes.truncate(nul);
    socket->disconnectFromServer();
    // One connection per message: do not let sockets pile up in a long run.
    socket->deleteLater();
    if (!whole)
        return;
    QString message = QString::fromUtf8(bytes);
    bytes = QByteArray();
    emit messageAvailable(message);
}

QString SingleAppCheck::userScopedKey(const QString &key)
{
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return key + QLatin1Char('-') + user;
}

QString SingleAppCheck::serverName(const QString &key)
{
#ifdef Q_OS_UNIX
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!isPrivateFolder(folder))
        folder = QDir::tempPath() + QStringLiteral("/singleappcheck-") + QString::number(::getuid());
    return folder + QLatin1Char('/') + key;
#else
    return userScopedKey(key);
#endif
}

} // namespace QMRequest
