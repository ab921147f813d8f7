/*
 * Builds a tab widget with one picture view and five text views. All six get the same
 * encoded-image cache and one export desk built over it, so each pixmap and format pair is encoded
 * once for all the tabs. The slots pass the creator's signals on to the views. Holding and
 * releasing the texts only switches the desk's values state, which the text views check when they
 * refresh.
 */
#include "representor.h"

#include "encodedimagecache.h"
#include "exportdesk.h"
#include "imagepreview.h"
#include "textpreview.h"

#include <QTabWidget>
#include <QVBoxLayout>

Representor::Representor(QWidget *parent)
    : QWidget(parent),
      cache(std::make_shared<EncodedImageCache>()),
      desk(std::make_shared<ExportDesk>(cache))
{
    tabWidget = new QTabWidget;
    imagePreview = new ImagePreview;
    htmlPreview = new TextPreview;
    cssPreview = new TextPreview;
    xmlPreview = new TextPreview;
    xhtmlPreview = new TextPreview;
    base64Preview = new TextPreview;

    // Each text view starts as Html; setType also hides Show for XML, XHTML and BASE64.
    htmlPreview->setType(TextPreview::Html);
    cssPreview->setType(TextPreview::Css);
    xmlPreview->setType(TextPreview::Xml);
    xhtmlPreview->setType(TextPreview::Xhtml);
    base64Preview->setType(TextPreview::Base64);

    const QList<Preview *> previews = {imagePreview, htmlPreview,  cssPreview,
                                       xmlPreview,   xhtmlPreview, base64Preview};
    for (Preview *preview : previews) {
        // The cache is set before the desk. Each view cancels its requests to the private cache it
        // started with and leaves its private desk.
        preview->setEncodedImageCache(cache);
        preview->setExportDesk(desk);
    }

    tabWidget->addTab(imagePreview, tr("PREVIEW"));
    tabWidget->addTab(htmlPreview, tr("HTML"));
    tabWidget->addTab(cssPreview, tr("CSS"));
    tabWidget->addTab(xmlPreview, tr("XML"));
    tabWidget->addTab(xhtmlPreview, tr("XHTML"));
    tabWidget->addTab(base64Preview, tr("BASE64"));

    setMinimumSize(500, 500);

    auto *layout = new QVBoxLayout;
    layout->setMargin(3);
    layout->addWidget(tabWidget);
    setLayout(layout);
}

Representor::~Representor() = default;

void Representor::follow(Creator *creator)
{
    desk->follow(creator);
}

void Representor::slotSetPixmap(const QPixmap &pixmap)
{
    imagePreview->slotSetPixmap(pixmap);
    for (TextPreview *text : texts())
        text->slotSetPixmap(pixmap);
}

void Representor::slotSetFormat(const QString &formatSpec)
{
    imagePreview->slotSetFormat(formatSpec);
    for (TextPreview *text : texts())
        text->slotSetFormat(formatSpec);
}

void Representor::slotRealPreview()
{
    // Only the picture view encodes on this request; the text views ask the cache in their own
    // refresh.
    imagePreview->realPreview();
}

void Representor::slotHoldTexts()
{
    desk->valuesChanging();
}

void Representor::slotReleaseTexts()
{
    // The desk ends the hold; views that deferred a redraw while the values changed catch up in
    // their valuesSettled.
    desk->valuesSettled();
}

QList<TextPreview *> Representor::texts() const
{
    return {htmlPreview, cssPreview, xmlPreview, xhtmlPreview, base64Preview};
}
