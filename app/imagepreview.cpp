/*
 * Shows the picture view's pixmap as the background brush of a fixed-size widget inside a scroll
 * area, under a caption of its size, a label of its encoded byte size and a Save button. A real
 * preview asks the encoded image cache for the pixmap in the current format string, then sets the
 * size label and shows the decoded result. A generation counter, bumped by refresh and by each
 * real preview, keeps a late result from covering a newer picture. Save asks for a file name and
 * passes the export to the desk; when the desk finds this view shows that export, it calls back
 * here to encode and write the shown pixmap.
 */
#include "imagepreview.h"

#include "app.h"
#include "encodedimagecache.h"
#include "exportdesk.h"
#include "filedialog.h"
#include "formatbytesize.h"
#include "safefilewriter.h"
#include "stylehelpers.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>


ImagePreview::ImagePreview(QWidget *parent)
    : Preview(parent),
      pendingPreview(0),
      pictureGeneration(0)
{
    sizeLabel = new QLabel;
    captionLabel = new QLabel(QStringLiteral("<H2>0x0</H2>"));

    pictureWidget = new QWidget;
    scrollArea = new QScrollArea;
    // Without auto fill the palette brush set by showPicture would never be painted.
    pictureWidget->setAutoFillBackground(true);
    scrollArea->setObjectName(QStringLiteral("PreviewWidget"));
    scrollArea->setWidget(pictureWidget);

    captionLabel->setMinimumWidth(30);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    saveButton = new QPushButton(tr("Save"));
    saveButton->setEnabled(false);
    connect(saveButton, SIGNAL(clicked()), this, SLOT(slotSave()));
    QMWidgets::setNameAndToolTip(saveButton, QStringLiteral("SaveButton"), tr("Save As.."));
    saveButton->setFlat(true);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setMargin(2);
    buttonRow->addWidget(saveButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(captionLabel);
    buttonRow->addStretch(1);
    buttonRow->addWidget(sizeLabel);

    auto *mainLayout = new QVBoxLayout;
    mainLayout->setMargin(2);
    mainLayout->setSpacing(2);
    mainLayout->addWidget(scrollArea);
    mainLayout->addLayout(buttonRow);
    setLayout(mainLayout);
}

ImagePreview::~ImagePreview() = default;

void ImagePreview::showPicture(const QPixmap &pixmap)
{
    QPalette palette;
    palette.setBrush(pictureWidget->backgroundRole(), QBrush(pixmap));
    pictureWidget->setPalette(palette);
    // The fixed size lets the scroll area scroll over the whole picture drawn by the brush.
    pictureWidget->setFixedSize(pixmap.size());
}

void ImagePreview::showCaption(const QSize &size)
{
    captionLabel->setText(QStringLiteral("<H2>%1x%2</H2>").arg(size.width()).arg(size.height()));
}

void ImagePreview::refresh(const QPixmap &pixmap)
{
    // Any real preview still encoding now carries an older generation, so its picture will not
    // replace this one.
    ++pictureGeneration;
    showPicture(pixmap);
    showCaption(pixmap.size());
}

void ImagePreview::slotSetPixmap(const QPixmap &pixmap)
{
    // A hidden view is not redrawn, but its caption must not name an older picture.
    showCaption(pixmap.size());
    saveButton->setEnabled(!pixmap.isNull());
    Preview::slotSetPixmap(pixmap);
}

void ImagePreview::realPreview()
{
    EncodedImageCache *cache = encodedImageCache().get();
    // An earlier encoding is cancelled, so only the latest pixmap and format string reach the
    // view.
    cache->cancel(pendingPreview);
    pendingPreview = 0;
    // The encoded picture is shown only if nothing is shown after this request
    // and before it arrives; its size label is set in any case, as the latest
    // real preview decides it.
    const quint64 generation = ++pictureGeneration;
    pendingPreview = cache->requestPicture(
        pixmap(), formatSpec(), this,
        [this](const QByteArray &bytes) {
            sizeLabel->setText(tr("Size: ") + formatByteSize(bytes.size()));
        },
        [this, generation](const QPixmap &picture) {
            pendingPreview = 0;
            // Example: a request takes generation 5, refresh bumps the counter to 6, and the
            // result arrives; 5 differs from 6, so the refreshed pixmap stays while the size label
            // still updates.
            if (generation == pictureGeneration)
                showPicture(picture);
        });
}

void ImagePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A view that becomes visible encodes its current pixmap then.
    realPreview();
}

bool ImagePreview::saveImage(const QString &fileName)
{
    const QByteArray bytes = encodedBytes(pixmap());
    // Empty bytes mean the encoding failed, and nothing is written.
    if (bytes.isEmpty())
        return false;
    return SafeFileWriter::write(fileName, bytes);
}

void ImagePreview::slotSave()
{
    if (pixmap().isNull())
        return;
    const QString fileName = QMWidgets::FileDialog::getSaveFileName(
        this, tr("Save As.."), QMWidgets::App::documentsDirectory(true), QString(), nullptr,
        QFileDialog::Options());
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    exportDesk()->ask(this, ExportDesk::Save, fileName);
}

int ImagePreview::exportForm() const
{
    return ExportDesk::PictureForm;
}

QString ImagePreview::saveTitle() const
{
    return tr("Save As..");
}

bool ImagePreview::showsExportOf(const QPixmap &pixmap, const QString &formatSpec) const
{
    // Cache keys match only for the same pixmap or its copies, so equal pixels in another pixmap
    // do not count as shown.
    return pixmap.cacheKey() == this->pixmap().cacheKey() && formatSpec == this->formatSpec();
}

void ImagePreview::exportShown(int, const QString &fileName)
{
    // The picture view has one export form, so the form argument is not needed.
    saveNow(fileName);
}

void ImagePreview::saveNow(const QString &fileName)
{
    const QPixmap picture = pixmap();
    // A null pixmap is never encoded, which lets the warning tell a missing picture from a failed
    // encoding.
    const QByteArray bytes = picture.isNull() ? QByteArray() : encodedBytes(picture);
    if (bytes.isEmpty()) {
        warn(this, tr("Save As.."),
             picture.isNull() ? tr("There is no picture to save.")
                              : tr("The picture could not be encoded in the chosen format."));
        return;
    }
    saveOrWarn(this, fileName, bytes, tr("Save As.."));
}

QString ImagePreview::captionText() const
{
    return captionLabel->text();
}

QString ImagePreview::sizeText() const
{
    return sizeLabel->text();
}
