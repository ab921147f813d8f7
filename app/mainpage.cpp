/*
 * Builds the main window: the creator column on the left and the representor column on the right,
 * under the promo menu bar. Each of the creator's signals is wired straight into a representor
 * slot: pixmap, format string, a request for the encoded picture, and the start and end of a run
 * of changing values. The representor then follows the creator, so exports are bound to what the
 * creator has set.
 */
#include "mainpage.h"

#include "appsettingsdialog.h"
#include "creator.h"
#include "promomenubar.h"
#include "representor.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MainPage::MainPage(QWidget *parent)
    : QMWidgets::PromoMainPage(parent, false)
{
    setObjectName(QStringLiteral("MainPage"));

    m_creator = new Creator;
    m_representor = new Representor;

    connect(m_creator, SIGNAL(pixmapChanged(const QPixmap&)),
            m_representor, SLOT(slotSetPixmap(const QPixmap&)));
    connect(m_creator, SIGNAL(formatChanged(const QString&)),
            m_representor, SLOT(slotSetFormat(const QString&)));
    connect(m_creator, SIGNAL(realPreview()), m_representor, SLOT(slotRealPreview()));
    connect(m_creator, SIGNAL(textsComing()), m_representor, SLOT(slotHoldTexts()));
    connect(m_creator, SIGNAL(textsSettled()), m_representor, SLOT(slotReleaseTexts()));
    // Comes after the connections above; exports asked of the representor's desk are bound to the
    // creator's values (see ExportDesk).
    m_representor->follow(m_creator);

    menuBar()->hideMoreAppsButton();

    m_settingsButton = new QPushButton;
    m_settingsButton->setFlat(true);
    m_settingsButton->setObjectName(QStringLiteral("SettingsButton"));
    m_settingsButton->setFixedSize(32, 32);
    menuBar()->addWidget(m_settingsButton);
    connect(m_settingsButton, SIGNAL(clicked()), this, SLOT(slotShowSettings()));
    // Added to the menu bar and connected, but hidden; nothing here shows it.
    m_settingsButton->hide();

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_creator);
    columns->addWidget(m_representor);

    auto *page = new QVBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(5);
    page->addWidget(menuBar());
    page->addLayout(columns);
    setLayout(page);
}

void MainPage::slotShowSettings()
{
    // On the heap and guarded: the button (its parent) may go while the dialog runs.
    QPointer<AppSettingsDialog> dialog = new AppSettingsDialog(m_settingsButton);
    dialog->exec();
    // Deleting through the QPointer gives null when the dialog already went with its parent, and
    // deleting null does nothing, so it is never deleted twice.
    delete dialog.data();
}

void MainPage::resizeEvent(QResizeEvent *)
{
}
