#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <memory>

class EncodedImageCache;
class ExportDesk;

// Abstract base of the six views of the current image. Keeps the last pixmap
// and format string received and decides when a view redraws: a new pixmap
// redraws only a visible view, a new format string every view, and showing a
// view redraws it. A redraw that needs encoded bytes asks the cache for them
// and completes when they arrive (at once when they are already known); a
// newer redraw of the same view drops the older one's request. Exports
// (Copy, Show, Save) are asked of the view's export desk, which binds them to
// what is set and hands them back.
class Preview : public QFrame
{
    Q_OBJECT
public:
    explicit Preview(QWidget *parent = nullptr);
    // Its Saves still waiting are written, the rest of its exports dropped.
    ~Preview() override;

    QString formatSpec() const { return m_formatSpec; }
    QPixmap pixmap() const { return m_pixmap; }

    // The cache of encoded pictures this view reads from; views that share one
    // encode each (pixmap, format) pair only once. A view starts with its own;
    // changing it drops the view's requests to the old one.
    void setEncodedImageCache(const std::shared_ptr<EncodedImageCache> &cache);
    std::shared_ptr<EncodedImageCache> encodedImageCache() const { return m_cache; }

    // The desk the view's exports go through. A view starts with its own, on
    // its own cache; changing it ends what waits at the old one.
    void setExportDesk(const std::shared_ptr<ExportDesk> &desk);
    ExportDesk *exportDesk() const { return m_desk.get(); }

    // What the desk asks of the view. The export form: ExportDesk::PictureForm
    // or a TextPreview::Type.
    virtual int exportForm() const = 0;
    // The title of the Save's dialog and warnings.
    virtual QString saveTitle() const = 0;
    // True when an export now, from what the view shows (edits included),
    // carries exactly this pixmap and format string.
    virtual bool showsExportOf(const QPixmap &pixmap, const QString &formatSpec) const = 0;
    // Exports what the view shows, now (an ExportDesk::Kind).
    virtual void exportShown(int kind, const QString &fileName) = 0;
    // Hands over a Copy or Show made by the desk.
    virtual void exportMade(int kind, const QByteArray &bytes);
    // The values settled: a view that held its drawing draws.
    virtual void valuesSettled();

    // Saves the bytes to the file; a failed save is told in a warning titled
    // by the given title. Returns whether it was saved.
    static bool saveOrWarn(QWidget *parent, const QString &fileName, const QByteArray &bytes,
                           const QString &title);
    // A warning to the user; on the standard error stream while the
    // application quits unattended (nobody may be there to answer a dialog,
    // and it would hold the ending up).
    static void warn(QWidget *parent, const QString &title, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

    // Redraws the view from the given pixmap (always the current one) and the
    // stored format string.
    virtual void refresh(const QPixmap &pixmap) = 0;

    // The given pixmap encoded by the stored format string (waits for the
    // encoding when it is still running).
    QByteArray encodedBytes(const QPixmap &pixmap) const;

public slots:
    virtual void slotSetPixmap(const QPixmap &pixmap);
    void slotSetFormat(const QString &formatSpec);

private:
    QString m_formatSpec;
    QPixmap m_pixmap;
    std::shared_ptr<EncodedImageCache> m_cache;
    std::shared_ptr<ExportDesk> m_desk;
};
