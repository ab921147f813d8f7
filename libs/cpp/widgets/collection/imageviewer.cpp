/*
 * Puts an ImageArea between a top row with an "Open with Preview" button and a bottom row of zoom
 * controls: two step buttons, a slider from 1 to 100, an actual-pixels toggle and a fit-to-window
 * toggle. The slider's value drives the zoom. The step buttons and the actual-pixels toggle only
 * move the slider, and its valueChanged reaches slotZoom, which shows the percentage and updates
 * both toggles. The area's navigation and info signals are passed on unchanged. The preview writes
 * the shown pixmap to a PNG file in the work directory and opens it through the desktop.
 */
#include "imageviewer.h"

#include "app.h"
#include "defaultlook.h"
#include "imagearea.h"
#include "imagedecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

namespace QMWidgets {

// The area, slider and buttons start without a parent; adding them to the layout set on this frame
// reparents them into it.
ImageViewer::ImageViewer(QWidget *parent)
    : QFrame(parent)
    , m_area(new ImageArea)
    , m_slider(new QSlider(Qt::Horizontal))
    , m_fitButton(new QPushButton)
    , m_actualPixelsButton(new QPushButton(tr("Actual Pixels")))
{
    setMinimumHeight(400);

    auto *previewButton = new QPushButton(tr("Open with Preview"));
    previewButton->setObjectName(QStringLiteral("SysPreviewButton"));
    previewButton->setFixedHeight(32);
    previewButton->setFlat(true);
    giveDefaultLabel(previewButton, tr("Open with Preview"));

    m_slider->setObjectName(QStringLiteral("ImageViewSlider"));
    m_slider->setRange(1, 100);
    // Set before the connections below, so this first value runs no slotZoom, and the view starts
    // fitted with the fit toggle checked.
    m_slider->setValue(100);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->setMinimumWidth(200);

    // The left button lowers the zoom and the right one raises it; the style
    // sheet knows them by these names.
    auto *leftStepButton = new QPushButton;
    leftStepButton->setObjectName(QStringLiteral("ZoomInButton"));
    leftStepButton->setFixedSize(44, 44);
    leftStepButton->setFlat(true);
    auto *rightStepButton = new QPushButton;
    rightStepButton->setObjectName(QStringLiteral("ZoomOutButton"));
    rightStepButton->setFixedSize(44, 44);
    rightStepButton->setFlat(true);
    giveDefaultLook(leftStepButton, collectionIcon(QStringLiteral("zoomout")), tr("Zoom out"));
    giveDefaultLook(rightStepButton, collectionIcon(QStringLiteral("zoomin")), tr("Zoom in"));

    m_actualPixelsButton->setObjectName(QStringLiteral("ActualPixelsButton"));
    m_actualPixelsButton->setToolTip(tr("100%"));
    m_actualPixelsButton->setFixedHeight(32);
    m_actualPixelsButton->setCheckable(true);
    m_actualPixelsButton->setChecked(false);
    m_actualPixelsButton->setFlat(true);
    giveDefaultLabel(m_actualPixelsButton, tr("Actual Pixels"));

    m_fitButton->setObjectName(QStringLiteral("FitToScreenButton"));
    m_fitButton->setToolTip(tr("Fit To Window"));
    m_fitButton->setCheckable(true);
    m_fitButton->setChecked(true);
    m_fitButton->setFlat(true);
    giveDefaultLook(m_fitButton, collectionIcon(QStringLiteral("fit")), tr("Fit To Window"));

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(previewButton);
    top->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(5, 5, 5, 5);
    bottom->addStretch(1);
    bottom->addWidget(leftStepButton);
    bottom->addWidget(m_slider);
    bottom->addWidget(rightStepButton);
    bottom->addSpacing(5);
    bottom->addWidget(m_actualPixelsButton);
    bottom->addSpacing(20);
    bottom->addWidget(m_fitButton);
    bottom->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_area);
    layout->addLayout(bottom);

    // These signals of the area are re-emitted as the viewer's own.
    connect(m_area, SIGNAL(next()), this, SIGNAL(next()));
    connect(m_area, SIGNAL(previous()), this, SIGNAL(previous()));
    connect(m_area, SIGNAL(infoChanged()), this, SIGNAL(infoChanged()));

    connect(m_slider, SIGNAL(valueChanged(int)), this, SLOT(slotZoom(int)));
    // Pressing the slider shows its current percentage even before it moves; releasing it hides
    // that text in the area.
    connect(m_slider, SIGNAL(sliderPressed()), this, SLOT(slotShowInfo()));
    connect(m_slider, SIGNAL(sliderReleased()), m_area, SLOT(slotHideInfo()));
    connect(m_fitButton, SIGNAL(clicked()), this, SLOT(slotFitScreen()));
    connect(m_actualPixelsButton, SIGNAL(clicked()), this, SLOT(slotActualPixels()));
    connect(previewButton, SIGNAL(clicked()), this, SLOT(slotSysPreview()));
    connect(rightStepButton, SIGNAL(clicked()), this, SLOT(slotIncZoom()));
    connect(leftStepButton, SIGNAL(clicked()), this, SLOT(slotDecZoom()));
}

void ImageViewer::setInfo(const QString &text)
{
    m_area->setInfo(text);
}

void ImageViewer::setNavigationHidden(bool hidden)
{
    m_area->setNavigationHidden(hidden);
}

void ImageViewer::openFile(const QString &fileOrUrl)
{
    // An empty name opens nothing, as the desktop would.
    if (fileOrUrl.trimmed().isEmpty())
        return;
    if (QFileInfo::exists(fileOrUrl)) {
        App::openUrlOrWarn(QUrl::fromLocalFile(fileOrUrl), QDir::toNativeSeparators(fileOrUrl),
                           tr("Open"));
    } else {
        App::openUrlOrWarn(QUrl(fileOrUrl, QUrl::TolerantMode), fileOrUrl, tr("Open"));
    }
}

QString ImageViewer::previewFilePath()
{
    // The file name is always the same, so each preview replaces the one before it.
    return App::workDirectory(true) + QStringLiteral("preview.png");
}

void ImageViewer::slotLoad(const QString &path)
{
    // Only a regular file within the decoding budget; anything else shows nothing.
    slotLoad(MGraphX::ImageDecoder::decodeFile(path));
}

void ImageViewer::slotLoad(const QImage &image)
{
    m_area->setPixmap(QPixmap::fromImage(image));
}

void ImageViewer::slotActualPixels()
{
    {
        // The two toggles exclude each other; the blocker keeps this uncheck from emitting the fit
        // button's signals.
        const QSignalBlocker blocker(m_fitButton);
        m_fitButton->setChecked(false);
    }
    // A click that unchecks the toggle leaves the zoom where it is, with neither toggle checked.
    if (!m_actualPixelsButton->isChecked())
        return;
    // Setting the value the slider already has emits nothing.
    if (m_slider->value() == 100)
        slotZoom(100);
    else
        m_slider->setValue(100);
}

void ImageViewer::slotZoom(int value)
{
    // For example, a value of 42 shows "<H1>42%</H1>" over the image.
    m_area->setInfo(QStringLiteral("<H1>") + QString::number(value) + QStringLiteral("%</H1>"));
    {
        const QSignalBlocker blocker(m_fitButton);
        m_fitButton->setChecked(false);
    }
    {
        const QSignalBlocker blocker(m_actualPixelsButton);
        // The slider's value is checked rather than the argument. The two are equal on both paths
        // here, so stepping from 100 to 99 unchecks the toggle.
        m_actualPixelsButton->setChecked(m_slider->value() == 100);
    }
    m_area->slotZoom(value);
}

void ImageViewer::slotFitScreen()
{
    m_area->setInfo(QString());
    m_area->slotHideInfo();
    // Only clicked is connected, so this uncheck does not run slotActualPixels. The slider keeps
    // its value, and the next step or slider move zooms from there.
    m_actualPixelsButton->setChecked(false);
    m_area->slotFitScreen();
}

void ImageViewer::slotIncZoom()
{
    // Steps by one within the slider's range: at 100 a raise does nothing.
    if (m_slider->value() < 100)
        m_slider->setValue(m_slider->value() + 1);
}

void ImageViewer::slotDecZoom()
{
    // At 1 a lowering does nothing, so the value never leaves 1..100.
    if (m_slider->value() >= 2)
        m_slider->setValue(m_slider->value() - 1);
}

void ImageViewer::slotSysPreview()
{
    // Written through a save file, so a failed write neither truncates an
    // earlier preview nor opens a stale one.
    const QString path = previewFilePath();
    const QPixmap picture = m_area->pixmap();
    // With no image loaded, no file is written and nothing is opened.
    if (picture.isNull())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "png") || !file.flush()
        || !file.commit())
        return;
    // systemPreviewOpened is emitted only when openUrlOrWarn reports success.
    if (App::openUrlOrWarn(QUrl::fromLocalFile(path), QDir::toNativeSeparators(path),
                           tr("Open with Preview"), this))
        emit systemPreviewOpened();
}

void ImageViewer::slotShowInfo()
{
    // Re-runs slotZoom with the value the slider already has, to show its percentage; this also
    // unchecks the fit toggle.
    slotZoom(m_slider->value());
}

} // namespace QMWidgets
