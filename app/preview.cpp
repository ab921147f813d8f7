/*
 * Holds what every view shares: the stored pixmap, the format string (PNG until told otherwise),
 * the encoded-image cache and the export desk. It also decides when a view's refresh runs. Each
 * view starts on a private cache and a desk built over it; a caller can swap both for shared ones.
 * Warnings go to a dialog or, while quitting unattended, to standard error.
 */
#include "preview.h"

#include "app.h"
#include "encodedimagecache.h"
#include "exportdesk.h"
#include "mmessagebox.h"
#include "os.h"
#include "safefilewriter.h"

#include <QMessageBox>


Preview::Preview(QWidget *parent)
    : QFrame(parent),
      m_formatSpec(QStringLiteral("PNG")),
      m_cache(std::make_shared<EncodedImageCache>()),
      m_desk(std::make_shared<ExportDesk>(m_cache))
{
    setObjectName(QStringLiteral("MainSeparator"));
    m_desk->addView(this);
}

Preview::~Preview()
{
    m_desk->removeView(this);
    // Cancels every request the cache still holds for this view; cancelAll is keyed by the view
    // pointer.
    m_cache->cancelAll(this);
}

void Preview::setEncodedImageCache(const std::shared_ptr<EncodedImageCache> &cache)
{
    // Null or the same cache changes nothing; otherwise this view's requests to the old cache are
    // cancelled before the switch.
    if (!cache || cache == m_cache)
        return;
    m_cache->cancelAll(this);
    m_cache = cache;
}

void Preview::setExportDesk(const std::shared_ptr<ExportDesk> &desk)
{
    // Same rule for the desk: null or the same desk is ignored, and the view leaves the old desk
    // before joining the new one.
    if (!desk || desk == m_desk)
        return;
    m_desk->removeView(this);
    m_desk = desk;
    m_desk->addView(this);
}

void Preview::exportMade(int, const QByteArray &)
{
}

void Preview::valuesSettled()
{
}

void Preview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show redraws from the stored pixmap; a hidden view catches up here on pixmaps that
    // slotSetPixmap only stored.
    refresh(m_pixmap);
}

QByteArray Preview::encodedBytes(const QPixmap &pixmap) const
{
    return m_cache->bytes(pixmap, m_formatSpec);
}

void Preview::slotSetPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    if (isVisible())
        refresh(m_pixmap);
}

void Preview::slotSetFormat(const QString &formatSpec)
{
    m_formatSpec = formatSpec;
    // Unlike a new pixmap, a new format string redraws even a hidden view.
    refresh(m_pixmap);
}

bool Preview::saveOrWarn(QWidget *parent, const QString &fileName, const QByteArray &bytes,
                         const QString &title)
{
    QString error;
    if (SafeFileWriter::write(fileName, bytes, &error))
        return true;
    warn(parent, title, error);
    return false;
}

void Preview::warn(QWidget *parent, const QString &title, const QString &text)
{
    const QMWidgets::App *app = QMWidgets::App::instance();
    // When there is no application instance, the dialog is always used.
    if (app && app->isQuittingUnattended()) {
        Os::tellStandardError(QCoreApplication::applicationName().toLocal8Bit() + ": "
                              + title.toLocal8Bit() + ": " + text.toLocal8Bit() + '\n');
        return;
    }
    QMWidgets::MMessageBox::warning(parent, title, text, QMessageBox::Ok);
}
