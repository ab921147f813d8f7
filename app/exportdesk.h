#pragma once

#include "exportvalues.h"
#include "workercourier.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>
#include <memory>

class Creator;
class EncodedImageCache;
class Preview;

// Owns every export the six views are asked for (Copy, Show, Save) and the
// state of the values they depend on. An export is bound when it is asked
// for: to the picture and the values then set (and the view's format
// string), and, where the view shows the export of exactly those, to what it
// shows, the user's edit included; it carries exactly that, whatever comes
// next. The desk finds the pixmap of those values (the one shown, the one the
// form is still making, or one it makes itself from the picture when the
// form went past those values), has it encoded, and hands the bytes to the
// view. Saves are written in the order confirmed; Copy and Show as soon as
// their bytes are there. Every ending (the window closing, the application
// quitting, a view or the desk going) writes the Saves still waiting, each
// with its own values, and drops a waiting Copy or Show.
//
// The values are Settled or Changing: from a first change (a value, a combo,
// a file being read) until the pixmap of what was set last is out, they are
// Changing, and the text views store what comes without drawing it (one
// encoding per settled value).
//
// A request passes through these stages, in this order, skipping those
// already done when it is asked for:
//   AwaitingRead    its picture is a file still being read;
//   AwaitingPixmap  the pixmap of its values is being made (by the form, or
//                   by the desk once the form went past them);
//   AwaitingBytes   the cache is encoding that pixmap;
//   Ready           its bytes are made; a Save waits for the Saves before it.
class ExportDesk : public QObject
{
    Q_OBJECT
public:
    enum Kind { Copy = 0, Show = 1, Save = 2 };
    enum Values { Settled = 0, Changing = 1 };
    // The export form of the picture view; the text views' are TextPreview::Type.
    static constexpr int PictureForm = -1;

    explicit ExportDesk(const std::shared_ptr<EncodedImageCache> &cache);
    // Ends: every Save still waiting is written.
    ~ExportDesk() override;

    void setEncodedImageCache(const std::shared_ptr<EncodedImageCache> &cache);

    // The column whose values exports are bound to. Without one, an export
    // is bound to the view's pixmap and format string as stored.
    void follow(Creator *creator);

    // The views that export through the desk and follow its values.
    void addView(Preview *view);
    // The view goes: its Saves are written now, its Copy and Show dropped.
    void removeView(Preview *view);

    // The view's export, bound now. Done at once when the view shows it
    // (edits included), else when its bytes are made.
    void ask(Preview *view, Kind kind, const QString &fileName = QString());

    // True while an export of the view waits.
    bool isWaiting(const Preview *view) const;
    int waitingCount() const { return int(requests.size()); }

    Values values() const { return m_values; }

    // The bytes an export of the given form carries for a picture: the
    // encoded bytes for the picture view, the ASCII text for a text view.
    static QByteArray exportBytes(int form, const QPixmap &pixmap, const QString &formatSpec,
                                  const QByteArray &encoded, const QByteArray &base64);

public slots:
    void valuesChanging();
    void valuesSettled();
    // Every ending: writes every Save now, drops the rest.
    void endAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Stage { AwaitingRead, AwaitingPixmap, AwaitingBytes, Ready };
    struct Request
    {
        quint64 id = 0;
        QPointer<Preview> view;
        int form = 0;        // the view's export form, kept should it go
        QString title;       // of the Save's warnings
        Kind kind = Copy;
        QString fileName;
        ExportValues values;
        Stage stage = AwaitingPixmap;
        bool making = false;    // the desk makes the pixmap
        QImage source;          // the picture it is made from
        QPixmap pixmap;
        quint64 ticket = 0;     // the cache's, while AwaitingBytes
        QByteArray bytes;
    };
    using Requests = std::list<Request>;

    Request *find(quint64 id);
    // Takes the request to the stage its values allow now.
    void bind(Request &request);
    void pixmapKnown(Request &request, const QPixmap &pixmap);
    void bytesKnown(quint64 id, const QByteArray &encoded, const QByteArray &base64);
    void makePixmap(Request &request);
    // A pixmap of the given values: every request waiting for it takes it.
    void pixmapMade(const ExportValues &values, const QPixmap &pixmap);
    void formPixmap(const QPixmap &pixmap);
    void pictureRead(quint64 picture, const QImage &image);
    void readingEnded();
    // Brings the request to Ready here and now.
    void finishNow(Request &request);
    // Hands over what is ready: Copy and Show at once, Saves in order.
    void deliver();
    void handOver(Request request);
    // Writes every Save whose view matches, now, and drops the rest.
    void end(const std::function<bool(const Request &)> &which);
    // Keeps a view to at most a few pictures its Saves wait for.
    void boundHeldPictures(const Preview *view);
    void updateWaiting(Preview *view);
    static void publishUnwritten();

    std::shared_ptr<EncodedImageCache> m_cache;
    QPointer<Creator> m_creator;
    QList<QPointer<Preview>> views;
    Values m_values = Settled;
    ExportValues shownValues;  // of the last pixmap the form sent
    QPixmap shownPixmap;
    Requests requests;  // oldest first
    quint64 lastId = 0;
    bool delivering = false;
    bool ending = false;
    QStringList writingNow;  // names taken out while ending, not yet written
    WorkerCourier courier;
    static QList<ExportDesk *> desks;
};
