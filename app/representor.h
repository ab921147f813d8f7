#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

class Creator;
class EncodedImageCache;
class ExportDesk;
class ImagePreview;
class QTabWidget;
class TextPreview;

// The right-hand column: a tab widget with the picture preview and the five
// text previews. Hands a new pixmap, a new format string and a request for
// the encoded picture on to them. All six share one cache of encoded bytes.
class Representor : public QWidget
{
    Q_OBJECT
public:
    explicit Representor(QWidget *parent = nullptr);
    ~Representor() override;

    // Exports are bound to what the creator has set (see ExportDesk).
    void follow(Creator *creator);
    ExportDesk *exportDesk() const { return desk.get(); }

public slots:
    // Every preview stores the pixmap; only the visible one redraws.
    void slotSetPixmap(const QPixmap &pixmap);
    // Every preview stores the format string and redraws.
    void slotSetFormat(const QString &formatSpec);
    // Encodes and shows the encoded picture in the picture preview only.
    void slotRealPreview();
    // Until slotReleaseTexts the values are changing: the text previews store
    // what comes but redraw nothing (each would encode every pixmap). The
    // picture preview still shows every pixmap.
    void slotHoldTexts();
    // The values settled: the visible text preview draws the last pixmap and
    // format string.
    void slotReleaseTexts();

private:
    QList<TextPreview *> texts() const;

    QTabWidget *tabWidget;
    ImagePreview *imagePreview;
    TextPreview *htmlPreview;
    TextPreview *cssPreview;
    TextPreview *xmlPreview;
    TextPreview *xhtmlPreview;
    TextPreview *base64Preview;
    std::shared_ptr<EncodedImageCache> cache;
    std::shared_ptr<ExportDesk> desk;
};
