/*
 * Collects export and Save requests from preview views, brings each to the point where its bytes
 * are known, and hands it back to its view. A request moves through stages: waiting for a file
 * read (AwaitingRead), for its processed pixmap (AwaitingPixmap), for encoded bytes from the
 * shared EncodedImageCache (AwaitingBytes), then Ready, when deliver() hands it over in order. The
 * desk follows a Creator's signals to learn of new shown pixmaps, read pictures and ended reading,
 * and makes a pixmap itself on its courier when the Creator has moved past a request's values.
 * Requests are found again by id after any call that may run callbacks, because those can hand
 * over and erase them. Ending requests (window close, quit, view removal, cache swap) writes their
 * Saves at once and publishes, across all desks, the names still unwritten for an interrupt.
 */
#include "exportdesk.h"

#include "creator.h"
#include "encodedimagecache.h"
#include "imagekernel.h"
#include "mmessagebox.h"
#include "os.h"
#include "preview.h"
#include "textpreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMessageBox>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Pictures whose bytes one view's Saves may wait for at once; each keeps its
// pixmap (and the picture it is made from) in memory until written. A Save
// for one more picture first writes the oldest here and now.
constexpr int maxHeldPictures = 2;

// The pixmap of the values, made here and now from the picture.
QPixmap pixmapOf(const QImage &source, const ExportValues &values)
{
    // Does the same processing as the background job in makePixmap, but on the calling thread;
    // used when a request must finish now.
    return QPixmap::fromImage(ImageKernel::forPixmap(
        ImageKernel::process(source, values.brightness, values.contrast, values.percent)));
}
} // namespace

// Every live desk is listed here so publishUnwritten can gather the Saves of all desks.
QList<ExportDesk *> ExportDesk::desks;

ExportDesk::ExportDesk(const std::shared_ptr<EncodedImageCache> &cache)
    : m_cache(cache)
{
    desks.append(this);
    // Quitting ends what waits before anything else runs on the way out (the
    // views and their desk are built before the shell's reminder connects).
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ExportDesk::endAll);
}

ExportDesk::~ExportDesk()
{
    // Held Saves are written while the desk is still listed in desks, so they still count as
    // unwritten during the writing.
    endAll();
    desks.removeOne(this);
}

void ExportDesk::setEncodedImageCache(const std::shared_ptr<EncodedImageCache> &cache)
{
    // A null cache or the one already in use is ignored, so the tickets of waiting requests stay
    // valid.
    if (!cache || cache == m_cache)
        return;
    // What waits for the old cache is done with it first.
    end([](const Request &) { return true; });
    m_cache = cache;
}

void ExportDesk::follow(Creator *creator)
{
    m_creator = creator;
    // pixmapChanged feeds formPixmap, which resolves requests waiting for those values;
    // pictureRead and readingEnded drive the requests waiting for a file read.
    connect(creator, &Creator::pixmapChanged, this, &ExportDesk::formPixmap);
    connect(creator, &Creator::pictureRead, this, &ExportDesk::pictureRead);
    connect(creator, &Creator::readingEnded, this, &ExportDesk::readingEnded);
}

void ExportDesk::addView(Preview *view)
{
    if (!views.contains(view))
        views.append(view);
}

void ExportDesk::removeView(Preview *view)
{
    // Requests of views already destroyed end too, and the null entries those views left in views
    // are removed.
    end([view](const Request &request) { return request.view == view || request.view.isNull(); });
    views.removeAll(view);
    views.removeAll(nullptr);
}

bool ExportDesk::isWaiting(const Preview *view) const
{
    return std::any_of(requests.cbegin(), requests.cend(),
                       [view](const Request &request) { return request.view == view; });
}

QByteArray ExportDesk::exportBytes(int form, const QPixmap &pixmap, const QString &formatSpec,
                                   const QByteArray &encoded, const QByteArray &base64)
{
    // A picture export is the encoded bytes themselves; text forms wrap the base64 text in a
    // template, and a form with no template gives empty bytes.
    if (form == PictureForm)
        return encoded;
    QString head;
    QString tail;
    if (!TextPreview::templateAround(form, EncodedImageCache::formatName(formatSpec).toLower(),
                                     pixmap.width(), pixmap.height(), &head, &tail))
        return QByteArray();
    // The templates and the base64 text are ASCII.
    return head.toLatin1() + base64 + tail.toLatin1();
}

void ExportDesk::valuesChanging()
{
    // Only recorded here; valuesSettled tells the views once when the values settle again.
    m_values = Changing;
}

void ExportDesk::valuesSettled()
{
    // Repeated calls notify the views once until valuesChanging runs again.
    if (m_values == Settled)
        return;
    m_values = Settled;
    // Iterates a copy of the list, as a view's valuesSettled may change views.
    for (const QPointer<Preview> &view : QList<QPointer<Preview>>(views)) {
        if (view)
            view->valuesSettled();
    }
}

void ExportDesk::endAll()
{
    end([](const Request &) { return true; });
}

void ExportDesk::ask(Preview *view, Kind kind, const QString &fileName)
{
    Request request;
    // Ids only grow, so a late callback carrying an old id never matches a newer request.
    request.id = ++lastId;
    request.view = view;
    request.form = view->exportForm();
    request.title = view->saveTitle();
    request.kind = kind;
    request.fileName = fileName;
    bool known = true;
    if (m_creator) {
        request.values = m_creator->currentValues();
        // With a creator, the shown pixmap serves only when the current values make that same
        // pixmap; otherwise bind() finds or makes it.
        known = request.values.samePixmap(shownValues);
        if (known)
            request.pixmap = shownPixmap;
    } else {
        // Nothing to follow: the pixmap the view stores is what is set.
        request.pixmap = view->pixmap();
        // The pixmap's cache key stands for the picture, so samePixmap comparisons group requests
        // of the same pixmap.
        request.values.picture = quint64(request.pixmap.cacheKey());
    }
    request.values.formatSpec = view->formatSpec();
    // A view that already shows the export of this pixmap and format exports what it shows, and no
    // request is kept.
    if (known && view->showsExportOf(request.pixmap, request.values.formatSpec)) {
        view->exportShown(kind, fileName);
        return;
    }
    const quint64 id = request.id;
    requests.push_back(std::move(request));
    // The filter lets the window's Close end this view's requests before the window goes.
    view->window()->installEventFilter(this);
    updateWaiting(view);
    // pixmapKnown or bind may hand over and erase this request, so the reference is not used after
    // them.
    Request &added = requests.back();
    if (known)
        pixmapKnown(added, added.pixmap);
    else
        bind(added);
    // The request may be handed over already.
    if (kind == Save && find(id))
        boundHeldPictures(view);
    deliver();
}

ExportDesk::Request *ExportDesk::find(quint64 id)
{
    for (Request &request : requests) {
        if (request.id == id)
            return &request;
    }
    return nullptr;
}

void ExportDesk::bind(Request &request)
{
    if (!m_creator) {
        pixmapKnown(request, shownPixmap);
        return;
    }
    ExportValues &values = request.values;
    // When the creator's picture differs from the request's, the request uses a source it already
    // read, waits for a read in progress, or falls back to the creator's picture.
    if (values.picture != m_creator->formPicture()) {
        if (!request.source.isNull()) {
            // A file read and then passed over for a later one.
            makePixmap(request);
            return;
        }
        if (m_creator->isReadingPicture(values.picture)) {
            request.stage = AwaitingRead;
            return;
        }
        // Refused, or never read: the picture stays.
        values.picture = m_creator->formPicture();
    }
    if (values.samePixmap(shownValues)) {
        pixmapKnown(request, shownPixmap);
        return;
    }
    request.stage = AwaitingPixmap;
    request.source = m_creator->pictureOf(values.picture);
    // When the creator is already making these values, its pixmapChanged reaches formPixmap and
    // resolves the request; otherwise the desk makes the pixmap.
    if (!m_creator->isMaking(values))
        makePixmap(request);
}

void ExportDesk::pixmapKnown(Request &request, const QPixmap &pixmap)
{
    const quint64 id = request.id;
    request.stage = AwaitingBytes;
    request.making = false;
    request.pixmap = pixmap;
    // The source image is released as soon as the pixmap is known.
    request.source = QImage();
    // One encoding serves the views' own texts and every export of the pair.
    const quint64 ticket = m_cache->requestText(
        pixmap, request.values.formatSpec, this,
        [this, id](const QByteArray &encoded, const QByteArray &base64) {
            bytesKnown(id, encoded, base64);
        });
    // The callback may already have run inside requestText, readying or removing the request; the
    // ticket is stored only while it still waits for bytes.
    if (Request *again = find(id)) {
        if (again->stage == AwaitingBytes)
            again->ticket = ticket;
    }
}

void ExportDesk::bytesKnown(quint64 id, const QByteArray &encoded, const QByteArray &base64)
{
    Request *request = find(id);
    // Callbacks for requests already ended, or already finished by finishNow, are ignored.
    if (!request || request->stage != AwaitingBytes)
        return;
    request->ticket = 0;
    request->bytes =
        exportBytes(request->form, request->pixmap, request->values.formatSpec, encoded, base64);
    request->stage = Ready;
    deliver();
}

void ExportDesk::makePixmap(Request &request)
{
    request.stage = AwaitingPixmap;
    const ExportValues values = request.values;
    // One job runs per distinct pixmap values; other requests with the same values wait and are
    // all resolved together by pixmapMade.
    const bool made = std::any_of(requests.cbegin(), requests.cend(), [&](const Request &other) {
        return other.making && other.values.samePixmap(values);
    });
    if (made)
        return;
    request.making = true;
    const QImage source = request.source;
    // The shared image carries the worker's result into the completion function.
    auto image = std::make_shared<QImage>();
    courier.run(
        [source, values, image] {
            *image = ImageKernel::forPixmap(
                ImageKernel::process(source, values.brightness, values.contrast, values.percent));
        },
        [this, values, image] { pixmapMade(values, QPixmap::fromImage(std::move(*image))); });
}

void ExportDesk::pixmapMade(const ExportValues &values, const QPixmap &pixmap)
{
    // Ids are gathered first because pixmapKnown can run callbacks that erase from requests while
    // it is being walked.
    std::vector<quint64> ids;
    for (const Request &request : requests) {
        if (request.stage == AwaitingPixmap && request.values.samePixmap(values))
            ids.push_back(request.id);
    }
    for (const quint64 id : ids) {
        if (Request *request = find(id))
            pixmapKnown(*request, pixmap);
    }
}

void ExportDesk::formPixmap(const QPixmap &pixmap)
{
    // What the creator last made; ask, bind and finishNow compare request values against it.
    shownValues = m_creator->pixmapValues();
    shownPixmap = pixmap;
    pixmapMade(shownValues, pixmap);
    // The form went past the values of a request: the desk makes their pixmap.
    for (Request &request : requests) {
        // A request still AwaitingPixmap that neither this desk nor the creator is making would
        // otherwise never finish.
        if (request.stage == AwaitingPixmap && !request.making && !m_creator->isMaking(request.values))
            makePixmap(request);
    }
}

void ExportDesk::pictureRead(quint64 picture, const QImage &image)
{
    for (Request &request : requests) {
        // The image is only kept; bind uses it once readingEnded shows the read is over.
        if (request.stage == AwaitingRead && request.values.picture == picture)
            request.source = image;
    }
}

void ExportDesk::readingEnded()
{
    std::vector<quint64> ids;
    for (const Request &request : requests) {
        // Reads still running keep waiting; the others are bound again, using their source or
        // falling back to the creator's picture.
        if (request.stage == AwaitingRead && !m_creator->isReadingPicture(request.values.picture))
            ids.push_back(request.id);
    }
    for (const quint64 id : ids) {
        if (Request *request = find(id))
            bind(*request);
    }
}

void ExportDesk::finishNow(Request &request)
{
    if (request.stage == Ready)
        return;
    // The pixmap is chosen in order: the shown one when the values match, one made now from the
    // request's source, one made now from the creator's picture, else the shown one.
    if (request.stage == AwaitingRead || request.stage == AwaitingPixmap) {
        // A picture no longer being read and never received falls back to the creator's picture,
        // as in bind.
        if (m_creator && request.source.isNull() && request.values.picture != m_creator->formPicture()
            && !m_creator->isReadingPicture(request.values.picture))
            request.values.picture = m_creator->formPicture();
        if (request.values.samePixmap(shownValues))
            request.pixmap = shownPixmap;
        else if (!request.source.isNull())
            request.pixmap = pixmapOf(request.source, request.values);
        else if (m_creator && request.values.picture == m_creator->formPicture())
            request.pixmap = pixmapOf(m_creator->pictureOf(request.values.picture), request.values);
        else
            // A file still being read: the picture shown is all there is.
            request.pixmap = shownPixmap;
    }
    // The asynchronous request is dropped so its callback cannot hand over a second result.
    m_cache->cancel(request.ticket);
    request.ticket = 0;
    const QString spec = request.values.formatSpec;
    // The getters wait for an encoding of the pair already running.
    const QByteArray encoded = m_cache->bytes(request.pixmap, spec);
    const QByteArray base64 = m_cache->base64(request.pixmap, spec).toLatin1();
    request.bytes = exportBytes(request.form, request.pixmap, spec, encoded, base64);
    request.stage = Ready;
    request.making = false;
    request.source = QImage();
}

void ExportDesk::deliver()
{
    // A warning's event loop may bring more bytes meanwhile: the loop below
    // takes them up in their turn, so the Saves stay in the order confirmed.
    if (delivering)
        return;
    delivering = true;
    // Each pass hands over at most one request and starts again, because handOver may run an event
    // loop that adds, removes or readies requests.
    for (bool handed = true; handed;) {
        handed = false;
        QList<const Preview *> savesWaiting;
        for (auto it = requests.begin(); it != requests.end(); ++it) {
            // A Save goes only when no earlier Save of the same view still waits; other kinds go
            // as soon as they are Ready. Example: Saves A then B of one view, B Ready first: B
            // waits until A is handed over.
            const bool inTurn = it->kind != Save || !savesWaiting.contains(it->view.data());
            if (it->stage == Ready && inTurn) {
                Request request = std::move(*it);
                requests.erase(it);
                handOver(std::move(request));
                handed = true;
                break;
            }
            if (it->kind == Save)
                savesWaiting.append(it->view.data());
        }
    }
    delivering = false;
}

void ExportDesk::handOver(Request request)
{
    Preview *view = request.view;
    // Updates the busy cursor now that this request is out of requests.
    if (view)
        updateWaiting(view);
    if (request.kind != Save) {
        if (view)
            view->exportMade(request.kind, request.bytes);
        return;
    }
    // Empty picture bytes mean a null pixmap or a failed encoding; the warning tells which.
    if (request.form == PictureForm && request.bytes.isEmpty()) {
        const QString why = request.pixmap.isNull()
            ? QCoreApplication::translate("ImagePreview", "There is no picture to save.")
            : QCoreApplication::translate("ImagePreview",
                                          "The picture could not be encoded in the chosen format.");
        Preview::warn(view, request.title, why);
        return;
    }
    Preview::saveOrWarn(view, request.fileName, request.bytes, request.title);
}

void ExportDesk::end(const std::function<bool(const Request &)> &which)
{
    // Saves are moved out first, so the walk over requests ends before any handOver runs.
    std::vector<Request> saves;
    QList<QPointer<Preview>> touched;
    for (auto it = requests.begin(); it != requests.end();) {
        if (!which(*it)) {
            ++it;
            continue;
        }
        m_cache->cancel(it->ticket);
        it->ticket = 0;
        if (!touched.contains(it->view))
            touched.append(it->view);
        if (it->kind == Save)
            saves.push_back(std::move(*it));
        it = requests.erase(it);
    }
    for (const QPointer<Preview> &view : touched) {
        if (view)
            updateWaiting(view);
    }
    if (saves.empty())
        return;
    // end can be re-entered from a warning's event loop; only the outermost call clears ending.
    const bool outer = !ending;
    ending = true;
    // writingNow holds these Saves' names in order; each is removed from the front once written,
    // so publishUnwritten lists only what remains.
    for (const Request &save : saves)
        writingNow.append(save.fileName);
    publishUnwritten();
    for (Request &save : saves) {
        // Told as it begins, unless the stream would make it wait.
        Os::tellStandardError(QCoreApplication::applicationName().toLocal8Bit()
                              + ": writing held Save \""
                              + QDir::toNativeSeparators(save.fileName).toLocal8Bit() + "\"\n");
        finishNow(save);
        handOver(std::move(save));
        writingNow.removeFirst();
        publishUnwritten();
    }
    if (outer)
        ending = false;
    publishUnwritten();
}

void ExportDesk::boundHeldPictures(const Preview *view)
{
    // Repeats until at most maxHeldPictures distinct values have Saves pending, finishing and
    // delivering the Saves of the oldest values first. Example: a third distinct value set forces
    // the first set's Saves to be written now.
    for (;;) {
        QList<ExportValues> pictures;
        for (const Request &request : requests) {
            if (request.view == view && request.kind == Save && request.stage != Ready
                && !pictures.contains(request.values))
                pictures.append(request.values);
        }
        if (pictures.size() <= maxHeldPictures)
            return;
        for (Request &request : requests) {
            if (request.view == view && request.kind == Save && request.values == pictures.first())
                finishNow(request);
        }
        deliver();
    }
}

void ExportDesk::updateWaiting(Preview *view)
{
    // The busy cursor shows while any request of the view still waits.
    if (isWaiting(view))
        view->setCursor(Qt::BusyCursor);
    else
        view->unsetCursor();
}

bool ExportDesk::eventFilter(QObject *watched, QEvent *event)
{
    // Before the window goes, so a failed save can still be told.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        end([watched](const Request &request) {
            // Requests of views already destroyed end as well.
            return request.view.isNull() || request.view->window() == watched;
        });
    }
    // The event is passed on; the close itself is not stopped.
    return QObject::eventFilter(watched, event);
}

// Every desk's Saves count while any desk ends: an interrupt ends them all.
void ExportDesk::publishUnwritten()
{
    QStringList unwritten;
    const bool anyEnding = std::any_of(desks.cbegin(), desks.cend(),
                                       [](const ExportDesk *desk) { return desk->ending; });
    // Names are gathered only while some desk is ending; otherwise an empty list is published.
    if (anyEnding) {
        for (const ExportDesk *desk : qAsConst(desks)) {
            QStringList names = desk->writingNow;
            for (const Request &request : desk->requests) {
                if (request.kind == Save)
                    names.append(request.fileName);
            }
            for (const QString &name : qAsConst(names))
                unwritten << QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
        }
    }
    Os::setUnwrittenAtInterrupt(unwritten);
}
