#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace QMRequest {

// Tells a program whether another instance of it already runs, and lets a
// later instance pass a text to the first one. The first instance holds a
// one-byte shared-memory segment named by userScopedKey(key), so that each
// user of the machine has instances of its own, and listens on a local server
// named serverName(key); a later instance finds the segment and may send.
// One message is one local-socket connection carrying UTF-8 text. This class
// sends the text behind a byte-order mark and ends it with a NUL byte, so
// that a marked connection that closes before the NUL is known to carry a cut
// message and delivers nothing; an unmarked text (a sender that just closes)
// is delivered up to the close or its first NUL. The first instance reads
// the connections as their bytes arrive, without waiting on its thread, and
// drops one that sends more than 64 MiB before its NUL, whose sender sends
// no byte for five seconds after connecting or stays silent for a second
// after its first byte, or that takes longer than fifteen seconds of reading
// in all. It holds at most 65 MiB of unfinished messages at once (plus 64 KiB
// read ahead per connection): one connection may fill a message of the
// largest size while the others share 1 MiB; a connection that has no room
// is left unread, its bytes waiting in its socket, and its clocks stop until
// room is freed.
// Build the object without parent and keep it for the whole run.
class SingleAppCheck : public QObject
{
    Q_OBJECT

public:
    explicit SingleAppCheck(const QString &key);
    // Releases the segment; the last holder on the machine removes it.
    ~SingleAppCheck() override;

    // True when another instance held the segment when this object was built.
    bool isRunning() const;

    // Sends the text to the first instance. False for the first instance
    // itself and when connecting or writing stood still for a second (the
    // receiver likewise drops a message whose sender, once it started, stays
    // silent that long); failures go to the debug log only.
    bool sendMessage(const QString &message);

    // The name of the segment for a key: the key, "-" and the id of the user
    // running the process.
    static QString userScopedKey(const QString &key);
    // The name of the server for a key. On Unix a socket named by the key in
    // a folder that only this user can write, so no other user can listen
    // under it: the runtime folder (XDG_RUNTIME_DIR) when it is such a folder,
    // otherwise "singleappcheck-<user id>" in the temporary folder, which the
    // first instance creates with mode 0700. Neither instance uses a folder
    // that is a link, belongs to another user or is writable by others: the
    // first then has no server and sending fails. Elsewhere userScopedKey(key).
    static QString serverName(const QString &key);

signals:
    void messageAvailable(QString message);

public slots:
    void slotReceiveMessage();

private:
    // One connection's message as it arrives.
    struct Incoming;

    // Reads what each connection has and the budget allows, in the order the
    // connections came, and ends those that are done; emits whole messages.
    void pump();
    // Reads what the connection has and may take; true when it is done.
    bool take(Incoming *incoming);
    // Ends the connection when its time is up.
    void expire(Incoming *incoming);
    // Ends the connection: emits its message when whole, otherwise logs why
    // it is dropped (reason, or what the bytes and the socket tell).
    void finish(Incoming *incoming, const char *reason = nullptr);

    bool m_running = false;
    QString m_key;
    QString m_name; // userScopedKey(m_key)
    QString m_serverName; // serverName(m_key)
    QSharedMemory m_segment;
    QLocalServer *m_server = nullptr;
    // Connections being read, in the order they came.
    std::vector<std::unique_ptr<Incoming>> m_incoming;
    // The connection that may fill a whole message, if any; the others'
    // bytes, together m_sharedHeld, stay within a small share.
    Incoming *m_head = nullptr;
    qint64 m_sharedHeld = 0;
};

} // namespace QMRequest
