/*
 * Holds the program-wide application object that the rest of the widget library reaches through
 * App::instance(): per-user folders, a settings store whose keys get the application name as a
 * prefix, log handlers, link and e-mail opening with warnings, a share/rate/join reminder cycle,
 * and menu slots for the standard dialogs. The constructor fixes the order everything else relies
 * on: names set, the new-installation probe, the work folder created, the settings opened, then
 * the registered init hooks and the store-id table. Link slots build an address and hand it to
 * openLink() or openMailLink(), which go through Os::openUrlWatched() and warn when nothing
 * starts. The reminder cycle keeps its counter and on/off switch in the settings store and runs at
 * most one dialog at a time.
 */
#include "app.h"

#include "aboutdialog.h"
#include "csseditor.h"
#include "filehelpers.h"
#include "helpdialog.h"
#include "joindialog.h"
#include "joinreminderdialog.h"
#include "mmessagebox.h"
#include "os.h"
#include "platforminfo.h"
#include "rateappstoredialog.h"
#include "siteconfig.h"
#include "telldialog.h"
#include "tellreminderdialog.h"
#include "translationsmanager.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <cstdlib>

namespace QMWidgets {

namespace {

// Hooks live in a function-local static, so addInitHook() works even before any App exists and
// without depending on the order in which globals are initialised.
QList<App::InitHook> &initHooks()
{
    static QList<App::InitHook> hooks;
    return hooks;
}

// Set while fileMessageHandler writes, so a message raised by the writing
// itself is dropped instead of recursing.
thread_local bool t_writingLog = false;

// Shown twice in the about text, once as link target and once as its visible text.
const char *const kQtProjectAddress = "https://www.qt.io";

// Organisation and application name below a standard location.
QString namedPart()
{
    return QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/')
        + QCoreApplication::applicationName() + QLatin1Char('/');
}

// Returns the path unchanged either way, so callers can wrap any folder expression and create it
// only on request.
QString created(const QString &path, bool create)
{
    if (create)
        App::ensureDirectory(path);
    return path;
}

// Prefix that storeProductUrl() puts before a store id; openRatingPage() rewrites its
// "//pdp/?productid=" part into a review address.
const char *const kStoreProductPage = "ms-windows-store://pdp/?productid=";

// Runs a dialog made on the heap modally and deletes it afterwards. Its parent
// may be destroyed during exec() and take the dialog along; the guard sees that.
void execAndDelete(QDialog *dialog)
{
    // The guard turns null when the dialog is destroyed with its parent, and deleting a null
    // pointer does nothing, so the dialog is never deleted twice.
    QPointer<QDialog> guard(dialog);
    dialog->exec();
    delete guard.data();
}

// The same for a reminder dialog; returns the user's choice (no choice when
// the dialog was destroyed while it ran).
int execReminder(ReminderStateDialog *dialog)
{
    QPointer<ReminderStateDialog> guard(dialog);
    dialog->exec();
    // State is read before the delete; a dialog destroyed during exec() counts as NoChoice, which
    // applyReminderChoice() ignores.
    const int choice = guard ? guard->state() : int(ReminderStateDialog::NoChoice);
    delete guard.data();
    return choice;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

App::App(int &argc, char **argv, QString organization, QString application)
    : QApplication(argc, argv)
{
    // A line on a standard stream whose reader is gone (a closed terminal's
    // tee) must not end the program, least of all while it writes held work.
    Os::catchBrokenPipe();

    // English until setLanguage() changes it; languagePathPart() and the contact mail read this
    // value.
    m_language = QStringLiteral("en");

    // The names are set before the probe so that it looks at the folders of
    // this program, not at those named after the executable; nothing has been
    // created yet at this point.
    setOrganizationName(organization);
    setApplicationName(application);
    // Must run before workDirectory(true) below: once the work folder exists the probe would
    // always find a folder and report an old installation.
    m_newInstallation = detectNewInstallation();

    // Both remembered folders start at the work folder until setLastSaveDirectory() or
    // setLastSettingsDirectory() record a file's folder.
    const QString work = workDirectory(true);
    m_lastSaveDirectory = work;
    m_lastSettingsDirectory = work;

    // Owned by the application object; value() and setValue() use it for every read and write.
    m_settings = new QSettings(organization, application, this);

    // Folder beside the executable; isStoreDistribution() looks for a marker file in it and the
    // about text links to the licence kept there.
    m_resourcesDirectory = applicationDirPath() + QStringLiteral("/Resources/");

    // Default about text naming the toolkit, its licence file in the resources folder and the
    // project's site; setAboutText() replaces it and appendAboutText() adds to it.
    m_aboutText = tr("<H3>This Application Uses:</H3>") + QStringLiteral("Qt ") + QStringLiteral("5")
        + QStringLiteral(" Toolkit<BR>") + QStringLiteral("under LGPLv3 <A HREF=") + QLatin1Char('"')
        + QStringLiteral("file://") + m_resourcesDirectory + QStringLiteral("LICENSE.LGPL")
        + QLatin1Char('"') + QStringLiteral(">(more)</A><BR>")
        + QStringLiteral("the Qt source code is available on<br>") + QStringLiteral("<A HREF=")
        + QLatin1Char('"') + QLatin1String(kQtProjectAddress) + QLatin1Char('"') + QLatin1Char('>')
        + QLatin1String(kQtProjectAddress) + QStringLiteral("</A>") + QStringLiteral("<BR>");

    // A program that goes on after its event loop returned (a test) is
    // attended again once a loop runs.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        // Set by slotQuitUnattended(); the queued reset runs only when an event loop processes
        // events again, so everything reacting to this quit still sees the flag.
        if (m_quittingUnattended)
            QMetaObject::invokeMethod(this, [this] { m_quittingUnattended = false; },
                                      Qt::QueuedConnection);
    });

    // The list is copied first so a hook that registers another hook does not change the list
    // being walked; empty hooks are skipped and each runs with the argument 1.
    const QList<InitHook> hooks = initHooks();
    for (InitHook hook : hooks) {
        if (hook)
            hook(1);
    }

    // Filled last; storeProductUrl() and storeId() find nothing before this.
    initStoreIds();
}

// The main-widget overlay is also removed by setMainWidget() when the main widget changes.
App::~App()
{
    // Made without a main widget, the introduction dialog has no owner but us.
    if (m_helpDialog && !m_helpDialog->parent())
        delete m_helpDialog.data();
    // The overlay belongs to the main widget; drop it only if both still live.
    if (m_blender)
        delete m_blender.data();
}

App *App::instance()
{
    // Null when the running application object is not an App or none exists; fileMessageHandler()
    // relies on that to stop early.
    return qobject_cast<App *>(QCoreApplication::instance());
}

// ---------------------------------------------------------------------------
// Language

QString App::language() const
{
    // Only makes sure the translations manager exists; the code returned is whatever setLanguage()
    // stored last.
    TranslationsManager::instance();
    return m_language;
}

void App::setLanguage(const QString &language)
{
    m_language = language;
}

QString App::languagePathPart() const
{
    const QString code = language();
    // Any code containing "en" gives an empty part; another code such as "de" gives "de/", ready
    // to put into a path.
    return code.contains(QLatin1String("en")) ? QString() : code + QLatin1Char('/');
}

// ---------------------------------------------------------------------------
// Plain accessors

bool App::isInactive() const
{
    return m_inactive;
}

QWidget *App::mainWidget() const
{
    return m_mainWidget.data();
}

void App::setMainWidget(QWidget *widget)
{
    // A new main widget gets a fresh overlay; the old one goes with the old widget it was a child
    // of.
    if (m_blender)
        delete m_blender.data();
    m_mainWidget = widget;
    if (!widget)
        return;
    // Child of the main widget, hidden until slotSetBlendMainWidget(true) sizes and raises it.
    BlenderWidget *blender = new BlenderWidget(widget);
    blender->setObjectName(QStringLiteral("MainWidgetBlender"));
    blender->setAutoFillBackground(true);
    blender->hide();
    m_blender = blender;
}

QString App::displayName() const
{
    // Falls back to the organisation-free application name while no display name was set.
    return m_displayName.isEmpty() ? applicationName() : m_displayName;
}

void App::setDisplayName(const QString &name)
{
    m_displayName = name;
}

QString App::aboutText() const
{
    return m_aboutText;
}

void App::setAboutText(const QString &text)
{
    m_aboutText = text;
}

void App::appendAboutText(const QString &text)
{
    m_aboutText += text;
}

bool App::areWebLinksDisabled() const
{
    return m_webLinksDisabled;
}

void App::setWebLinksDisabled(bool disabled)
{
    m_webLinksDisabled = disabled;
}

bool App::isWebDistribution() const
{
    return m_webDistribution;
}

void App::setWebDistribution(bool web)
{
    m_webDistribution = web;
}

bool App::isStoreDistribution() const
{
    // A web build never counts as a store build; otherwise a file named "independent" in the
    // resources folder marks a build from outside the store.
    if (m_webDistribution)
        return false;
    return !QFileInfo::exists(m_resourcesDirectory + QStringLiteral("independent"));
}

void App::setPromotedApp(const QString &a, const QString &b)
{
    // The first argument becomes the second text and the second argument the main text.
    m_promotedAppSecondText = a;
    m_promotedAppText = b;
}

void App::setPromotedAppLink(const QString &link)
{
    // Stores the store address for the link's last path part; a link whose name is not in the
    // store table leaves an empty link.
    m_promotedAppLink = storeProductUrl(link);
}

void App::setPromotedAppFallbackLink(const QString &link)
{
    m_promotedAppFallbackLink = link;
}

QString App::promotedAppText() const
{
    return m_promotedAppText;
}

QString App::promotedAppSecondText() const
{
    return m_promotedAppSecondText;
}

QString App::promotedAppLink() const
{
    return m_promotedAppLink;
}

QString App::promotedAppFallbackLink() const
{
    return m_promotedAppFallbackLink;
}

QString App::buildDateString()
{
    // Turns the compiler's build date into month/day/year text for buildDate().
    return buildDateStringFrom(QStringLiteral(__DATE__));
}

QDate App::buildDate()
{
    // An unreadable date text gives an invalid QDate.
    return QDate::fromString(buildDateString(), QStringLiteral("M/d/yyyy"));
}

QString App::buildDateStringFrom(const QString &compilerDate)
{
    // The compiler pads days 1 to 9 with a blank ("Sep  2 2019"): collapse
    // runs of blanks first so every field stays one token.
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // Each month abbreviation is replaced by its number 1 to 12, then the blanks become slashes,
    // giving the M/d/yyyy form buildDate() parses.
    QString text = compilerDate.simplified();
    for (int i = 0; i < months.size(); ++i)
        text.replace(months.at(i), QString::number(i + 1));
    text.replace(QLatin1Char(' '), QLatin1Char('/'));
    return text;
}

QString App::bundleIdentifier()
{
    // Reverses the first and last parts of the organisation domain: "a.b" with application "Name"
    // gives "b.a.Name"; a one-part domain repeats that part.
    const QStringList parts = organizationDomain().split(QLatin1Char('.'));
    return parts.last() + QLatin1Char('.') + parts.first() + QLatin1Char('.') + applicationName();
}

// ---------------------------------------------------------------------------
// Screen queries

namespace {
QSize desktopSize()
{
    // QRect's right and bottom are inclusive, hence the +1: a desktop from 0 to 1919 is 1920
    // pixels wide.
    const QRect r = QApplication::desktop()->geometry();
    return QSize(r.right() - r.left() + 1, r.bottom() - r.top() + 1);
}
} // namespace

qreal App::devicePixelRatio()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the ratio is taken as 1.
    return screen ? screen->devicePixelRatio() : 1.0;
}

bool App::isSmallScreen()
{
    const QSize size = desktopSize();
    // Small when either side of the whole desktop is below 480 pixels, for example 800 by 400.
    return size.width() < 480 || size.height() < 480;
}

int App::screenMinSide()
{
    const QSize size = desktopSize();
    return qMin(size.width(), size.height());
}

int App::screenMaxSide()
{
    const QSize size = desktopSize();
    return qMax(size.width(), size.height());
}

bool App::isLandscape()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the answer is false, so isPortrait() then says true.
    return screen && screen->isLandscape(screen->primaryOrientation());
}

bool App::isPortrait()
{
    return !isLandscape();
}

// ---------------------------------------------------------------------------
// Widget helpers

QWidget *App::findTopLevelByClass(const QString &className)
{
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *top : topLevels) {
        // Compares the exact class name from the meta object, so subclasses do not match;
        // top-level widgets are tried before their children, and the first hit wins.
        if (QLatin1String(top->metaObject()->className()) == className)
            return top;
        const QList<QWidget *> children = top->findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (QLatin1String(child->metaObject()->className()) == className)
                return child;
        }
    }
    return nullptr;
}

bool App::isDescendant(QWidget *widget, QObject *object)
{
    if (!widget || !object)
        return false;
    // Searches the object's whole child tree, not just its direct children; null on either side
    // gives false.
    return object->findChildren<QWidget *>().contains(widget);
}

void App::simulateClick(QWidget *widget, int x, int y, Qt::MouseButton button,
                        Qt::MouseButtons buttons)
{
    if (!widget)
        return;
    // A negative coordinate means the widget's centre on that axis.
    if (x < 0)
        x = widget->width() / 2;
    if (y < 0)
        y = widget->height() / 2;
    const QPointF local(x, y);
    const QPointF global = widget->mapToGlobal(QPoint(x, y));
    // Both events are posted, not sent, so the click is delivered by the event loop after this
    // returns; the event queue takes ownership of them.
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        button, buttons, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        button, buttons, Qt::NoModifier));
}

void App::addInitHook(InitHook hook)
{
    initHooks().append(hook);
}

// ---------------------------------------------------------------------------
// Settings store

QVariant App::value(const QString &key, const QVariant &defaultValue) const
{
    // Without a settings store every read gives the default and every write is dropped.
    if (!m_settings)
        return defaultValue;
    if (m_plainKeys)
        return m_settings->value(key, defaultValue);
    // Keys live under the application's name unless plain keys are on: "Theme" is stored as
    // "<application>/Theme".
    return m_settings->value(applicationName() + QLatin1Char('/') + key, defaultValue);
}

void App::setValue(const QString &key, const QVariant &value)
{
    if (!m_settings)
        return;
    if (m_plainKeys)
        m_settings->setValue(key, value);
    else
        m_settings->setValue(applicationName() + QLatin1Char('/') + key, value);
}

void App::setPlainSettingsKeys(bool plain)
{
    m_plainKeys = plain;
}

bool App::plainSettingsKeys() const
{
    return m_plainKeys;
}

void App::beginGroup(const QString &prefix)
{
    // Groups go straight to the settings store, and keys read with value() are prefixed with the
    // application name inside the open group.
    m_settings->beginGroup(prefix);
}

void App::endGroup()
{
    m_settings->endGroup();
}

QStringList App::childKeys() const
{
    return m_settings->childKeys();
}

QSettings *App::settings() const
{
    return m_settings;
}

bool App::isFirstStart()
{
    // True only on the first call ever: the flag is written false as soon as it has been read
    // true.
    const bool first = value(QStringLiteral("AppFirstStart"), true).toBool();
    if (first)
        setValue(QStringLiteral("AppFirstStart"), false);
    return first;
}

void App::startFirstRunCount()
{
    // Runs once per installation outside the store: the "Initialized" flag is written right after
    // the timer is started.
    if (isStoreDistribution())
        return;
    if (value(QStringLiteral("Initialized"), false).toBool())
        return;
    QTimer::singleShot(1000, this, SLOT(slotStartCount()));
    setValue(QStringLiteral("Initialized"), true);
}

void App::slotStartCount()
{
    // Target of the first-run timer; nothing to count in this class.
}

// ---------------------------------------------------------------------------
// Per-user folders

QString App::workDirectory(bool create)
{
    // Home folder plus the application name, ending in a slash; the fallback for every location
    // that has no standard folder.
    return created(QDir::homePath() + QLatin1Char('/') + applicationName() + QLatin1Char('/'), create);
}

QString App::downloadsDirectory(bool create)
{
    // Same folder as workDirectory().
    return workDirectory(create);
}

QString App::supportDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::AppDataLocation),
                          QString(), create);
}

QString App::locationFolder(const QStringList &locations, const QString &below, bool create)
{
    // No location at all would give a folder at the filesystem root.
    if (locations.isEmpty())
        return workDirectory(create);
    return created(locations.first() + below, create);
}

QString App::dataDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation),
                          QStringLiteral("/"), create);
}

QString App::cachesDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::CacheLocation),
                          QString(), create);
}

QString App::documentsDirectory(bool create)
{
    // The four user-media folders below get "/organisation/application/" appended to the standard
    // location.
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation),
                          namedPart(), create);
}

QString App::picturesDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::PicturesLocation),
                          namedPart(), create);
}

QString App::musicDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::MusicLocation),
                          namedPart(), create);
}

QString App::moviesDirectory(bool create)
{
    return locationFolder(QStandardPaths::standardLocations(QStandardPaths::MoviesLocation),
                          namedPart(), create);
}

void App::ensureDirectory(const QString &path)
{
    // mkpath() also creates missing parent folders; a failure is not reported.
    if (!QDir(path).exists())
        QDir().mkpath(path);
}

QString App::resourcesDirectory() const
{
    return m_resourcesDirectory;
}

void App::setLastSaveDirectory(const QString &path)
{
    // Keeps only the folder of the given file, made absolute.
    m_lastSaveDirectory = QFileInfo(path).absolutePath();
}

QString App::lastSaveDirectory() const
{
    return m_lastSaveDirectory;
}

void App::setLastSettingsDirectory(const QString &path)
{
    m_lastSettingsDirectory = QFileInfo(path).absolutePath();
}

QString App::lastSettingsDirectory() const
{
    return m_lastSettingsDirectory;
}

bool App::detectNewInstallation()
{
    // None of these calls create anything, so the probe does not change what it looks at; the
    // installation is new only when all nine folders are missing.
    const QStringList folders = {supportDirectory(false),   documentsDirectory(false),
                                 cachesDirectory(false),    dataDirectory(false),
                                 workDirectory(false),      picturesDirectory(false),
                                 musicDirectory(false),     moviesDirectory(false),
                                 downloadsDirectory(false)};
    for (const QString &folder : folders) {
        if (QFileInfo::exists(folder))
            return false;
    }
    return true;
}

bool App::isNewInstallation() const
{
    return m_newInstallation;
}

void App::dumpDirectories()
{
    qDebug().noquote() << "supportDirectory:" << supportDirectory(false);
    qDebug().noquote() << "dataDirectory:" << dataDirectory(false);
    qDebug().noquote() << "cachesDirectory:" << cachesDirectory(false);
    qDebug().noquote() << "documentsDirectory:" << documentsDirectory(false);
    qDebug().noquote() << "workDirectory:" << workDirectory(false);
    qDebug().noquote() << "picturesDirectory:" << picturesDirectory(false);
    qDebug().noquote() << "musicDirectory:" << musicDirectory(false);
    qDebug().noquote() << "moviesDirectory:" << moviesDirectory(false);
    qDebug().noquote() << "downloadsDirectory:" << downloadsDirectory(false);
}

bool App::copyFileInto(const QString &source, const QString &folder, const QString &name)
{
    // The target folder is created on every call, even when the copy then fails.
    ensureDirectory(folder);
    // An empty name keeps the source's file name.
    const QString fileName = name.isEmpty() ? QFileInfo(source).fileName() : name;
    const QString target = folder + QLatin1Char('/') + fileName;
    // An existing target counts as success and is never overwritten.
    if (QFileInfo::exists(target))
        return true;

    // Only a regular file (or a resource), opened without blocking: a FIFO
    // or device as the source would hold the caller for good.
    QFile in;
    if (!MTools::openResourceOrRegularFile(source, &in))
        return false;
    // The whole source is read into memory before the target is opened.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();

    // Written beside the target and renamed at the end: a failed write leaves
    // no partial file that a later call would take for a good copy.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save file, so the target is left as it was.
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    // Success depends on the final rename; a failure there leaves no target.
    return out.commit();
}

bool App::copyFileToSupportDirectory(const QString &source, const QString &name)
{
    return copyFileInto(source, supportDirectory(true), name);
}

// ---------------------------------------------------------------------------
// Log handlers

void App::setLogToNowhere()
{
    // The three setters replace Qt's process-wide message handler.
    qInstallMessageHandler(silentMessageHandler);
}

void App::setLogToConsole()
{
    qInstallMessageHandler(consoleMessageHandler);
}

void App::setLogToFile()
{
    qInstallMessageHandler(fileMessageHandler);
}

void App::silentMessageHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void App::consoleMessageHandler(QtMsgType type, const QMessageLogContext &context,
                                const QString &message)
{
    // A pattern that gives nothing prints nothing, as with Qt's handler; a
    // fatal message is followed by Qt's abort.
    const QString line = qFormatLogMessage(type, context, message);
    if (line.isNull())
        return;
    // Goes through Os::tellStandardError() rather than a stream; the broken-pipe handling
    // installed in the constructor keeps a closed reader from ending the program.
    Os::tellStandardError(line.toLocal8Bit() + '\n');
}

QString App::logLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                     const QDateTime &time)
{
    // Only debug, warning, critical and fatal messages get a line; any other type gives an empty
    // string, which fileMessageHandler() skips.
    const char *label = nullptr;
    switch (type) {
    case QtDebugMsg:
        label = " Debug: ";
        break;
    case QtWarningMsg:
        label = " Warning: ";
        break;
    case QtCriticalMsg:
        label = " Critical: ";
        break;
    case QtFatalMsg:
        label = " Fatal: ";
        break;
    default:
        return QString();
    }
    // A line looks like "<day.month.year-hour:minute> Warning: text, source.cpp"; the file part is
    // empty when the context has no file.
    return time.toString(QStringLiteral("dd.MM.yy-hh:mm")) + QLatin1String(label) + message
        + QStringLiteral(", ") + QString::fromUtf8(context.file);
}

void App::fileMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Without an application object there is no support folder to write to;
    // a message raised while writing would recurse.
    if (t_writingLog || !instance())
        return;
    // Uses the current time; logLine() takes the time as a parameter so a line can be built for
    // any moment.
    const QString line = logLine(type, context, message, QDateTime::currentDateTime());
    if (line.isEmpty())
        return;

    // Set before supportDirectory(true) and the file work, because creating the folder or opening
    // the file may itself log.
    t_writingLog = true;
    bool written = false;
    // Appended to protocol.log in the support folder, which is created on demand; the file is
    // opened and closed for each message.
    QFile file(supportDirectory(true) + QStringLiteral("/protocol.log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QTextStream stream(&file);
        stream << line << Qt::endl;
        stream.flush();
        file.close();
        written = true;
    }
    t_writingLog = false;

    // A fatal message aborts here only once its line is on disk.
    if (type == QtFatalMsg && written)
        std::abort();
}

// ---------------------------------------------------------------------------
// Links and menu services

void App::setHelpSlides(const QStringList &slides)
{
    m_helpSlides = slides;
}

QStringList App::helpSlides() const
{
    return m_helpSlides;
}

void App::setVideoTutorialUrl(const QString &url)
{
    m_videoTutorialUrl = url;
}

QString App::videoTutorialUrl() const
{
    return m_videoTutorialUrl;
}

void App::showHelpIfWanted()
{
    // Half a second later, so the help dialog opens after the main window.
    if (HelpDialog::shouldShow())
        QTimer::singleShot(500, this, SLOT(slotHelp()));
}

void App::setPrivacyPolicyUrl(const QString &url)
{
    m_privacyPolicyUrl = url;
}

QString App::privacyPolicyUrl() const
{
    return m_privacyPolicyUrl;
}

void App::setAppPageUrl(const QString &url)
{
    m_appPageUrl = url;
}

QString App::appPageUrl() const
{
    return m_appPageUrl;
}

void App::setSharePage(const QString &page)
{
    // An empty page means the lower-case application name.
    const QString name = page.isEmpty() ? applicationName().toLower() : page;
    // The site is picked by the current language and the list from setSiteLanguages().
    m_appPageUrl = SiteConfig::siteForLanguage(language(), m_siteLanguages) + name;
    m_facebookShareUrl = SiteConfig::facebookSharer() + QStringLiteral("/sharer.php?u=") + m_appPageUrl;
    m_twitterShareUrl = SiteConfig::twitterHome() + QStringLiteral("/home?status=") + m_appPageUrl;
}

void App::setSocialShareLinks(const QString &page)
{
    // With name "x", share links become "<apps site>x/xfacebook.php" and similar, and the app page
    // "<apps site>x".
    const QString name = page.isEmpty() ? applicationName().toLower() : page;
    const QString apps = SiteConfig::appsSite();
    const QString stem = apps + name + QLatin1Char('/') + name;
    m_facebookShareUrl = stem + QStringLiteral("facebook.php");
    m_twitterShareUrl = stem + QStringLiteral("twitter.php");
    m_vkontakteShareUrl = stem + QStringLiteral("vkontakte.php");
    m_appPageUrl = apps + name;
}

void App::setSiteLanguages(const QStringList &languages)
{
    m_siteLanguages = languages;
}

QStringList App::siteLanguages() const
{
    return m_siteLanguages;
}

bool App::listContains(const QString &code) const
{
    // Exact, case-sensitive match on the code.
    return m_siteLanguages.contains(code, Qt::CaseSensitive);
}

QString App::facebookShareUrl() const
{
    return m_facebookShareUrl;
}

QString App::twitterShareUrl() const
{
    return m_twitterShareUrl;
}

QString App::vkontakteShareUrl() const
{
    return m_vkontakteShareUrl;
}

void App::setFacebookShareUrl(const QString &url)
{
    m_facebookShareUrl = url;
}

void App::setTwitterShareUrl(const QString &url)
{
    m_twitterShareUrl = url;
}

void App::setVkontakteShareUrl(const QString &url)
{
    m_vkontakteShareUrl = url;
}

QString App::storeProductUrl(const QString &link) const
{
    // A trailing slash is dropped so the last path part is the product name: "a/b/Name/" gives the
    // key "name".
    QString text = link;
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QString key = text.split(QLatin1Char('/')).last().toLower();
    const auto it = m_storeIds.constFind(key);
    // A name missing from the table gives an empty string, not a half-built address.
    if (it == m_storeIds.constEnd())
        return QString();
    return QLatin1String(kStoreProductPage) + it.value();
}

QString App::storeIdFor(const QString &name) const
{
    return m_storeIds.value(name);
}

QString App::storeId() const
{
    // Looks up the lower-case application name; an empty string when the table has no such entry.
    return storeIdFor(applicationName().toLower());
}

QString App::osNameFor(int windowsVersion)
{
    QString name;
    switch (windowsVersion) {
    case 0x20: name = QStringLiteral("2000"); break;
    case 0x30: name = QStringLiteral("XP"); break;
    case 0x40: name = QStringLiteral("2003"); break;
    case 0x80: name = QStringLiteral("Vista"); break;
    case 0x90: name = QStringLiteral("7"); break;
    case 0xA0: name = QStringLiteral("8"); break;
    case 0xB0: name = QStringLiteral("8.1"); break;
    case 0xC0: name = QStringLiteral("10"); break;
    // An unlisted value is shown as its number: 5 gives "Win (5)".
    default: name = QLatin1Char('(') + QString::number(windowsVersion) + QLatin1Char(')'); break;
    }
    return QStringLiteral("Win ") + name;
}

QString App::osName()
{
    // Goes unescaped into the contact mail's subject: a "#" or "&" there would
    // cut the rest of the link off, so only plain text is passed on.
    return PlatformInfo::plainText(PlatformInfo::osName());
}

bool App::isAutoUpdateAllowed()
{
    // A relative path, so the marker file is looked for in the process's current working folder.
    return !QFileInfo::exists(QStringLiteral("noautoupdate"));
}

QString App::siteUrlCom()
{
    return SiteConfig::siteUrlCom();
}

QString App::siteUrlNet()
{
    return SiteConfig::siteUrlNet();
}

QString App::siteUrlDe()
{
    return SiteConfig::siteUrlDe();
}

namespace {

// What the desktop lacks when nothing takes the URL, as a warning names it.
QString missingProgramFor(const QUrl &url)
{
    // The scheme picks the wording; an unknown scheme "x" gives "program for x links".
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return App::tr("e-mail program");
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return App::tr("web browser");
    if (scheme.isEmpty() || scheme == QLatin1String("file"))
        return App::tr("program for this kind of file");
    return App::tr("program for %1 links").arg(scheme);
}

// openUrlOrWarn(), which says that no program started only when asked to.
bool openWarningOfFailure(const QUrl &url, const QString &shown, const QString &title,
                          QWidget *parent, bool sayNotStarted)
{
    // Worked out before opening, since both the delayed failure callback and the immediate warning
    // use it.
    const QString missing = missingProgramFor(url);
    // Guarded so a warning that arrives after the parent was destroyed goes over the active window
    // instead.
    const QPointer<QWidget> over(parent);
    auto warn = [over, shown, title](const QString &why) {
        // Without a parent, or once it is gone, over the active window.
        MMessageBox::warning(over ? over.data() : App::activeWindow(), title,
                             App::tr("\"%1\" could not be opened: %2.").arg(shown, why),
                             QMessageBox::Ok);
    };
    // Returns true when a program was started; warn is called later, with the cause, if the opener
    // then fails, for as long as the application object lives.
    if (App::openUrlWatched(url, missing, App::instance(), warn))
        return true;
    // tryOpenLink() passes false, so a link that started nothing fails silently.
    if (sayNotStarted) {
        warn(App::tr("no program could be started to open it. This system may have no %1")
                 .arg(missing));
    }
    return false;
}

bool openRealLink(const QString &link, bool sayNotStarted)
{
    // An empty or non-real link opens nothing and gives no warning.
    if (link.isEmpty() || !SiteConfig::isRealLink(link))
        return false;
    // Tolerant parsing accepts links with stray characters; the link text itself is what the
    // warning shows.
    return openWarningOfFailure(QUrl(link, QUrl::TolerantMode), link, App::tr("Open Link"),
                                nullptr, sayNotStarted);
}

} // namespace

bool App::openLink(const QString &link)
{
    return openRealLink(link, true);
}

bool App::tryOpenLink(const QString &link)
{
    return openRealLink(link, false);
}

bool App::openUrlOrWarn(const QUrl &url, const QString &shown, const QString &title,
                        QWidget *parent)
{
    return openWarningOfFailure(url, shown, title, parent, true);
}

void App::setLinkOpener(const QString &program)
{
    Os::setLinkOpener(program);
}

bool App::openUrlWatched(const QUrl &url, const QString &missing, const QObject *context,
                         std::function<void(const QString &cause)> failed)
{
    return Os::openUrlWatched(url, missing, context, std::move(failed));
}

void App::openMailLink(const QString &link, const QString &title)
{
    // The address is checked before any attempt; the callback covers a program that started and
    // then failed, warnNoMailProgram() covers one that never started.
    const bool started = !link.isEmpty() && SiteConfig::isRealLink(link)
                         && openUrlWatched(QUrl(link, QUrl::TolerantMode), tr("e-mail program"),
                                           this, [title](const QString &cause) {
                                               MMessageBox::warning(
                                                   activeWindow(), title,
                                                   tr("No message could be written: %1. This "
                                                      "system may have no e-mail program.")
                                                       .arg(cause),
                                                   QMessageBox::Ok);
                                           });
    if (!started)
        warnNoMailProgram(title);
}

// ---------------------------------------------------------------------------
// Reminder cycle

void App::startReminder(int interval, int kinds)
{
    // 8 means the share or rate kind fits the distribution: rating for a store build, sharing
    // otherwise.
    if (kinds == 8) {
        m_reminderKind = isStoreDistribution() ? 1 : 2;
    } else {
        // Seeded from the current millisecond, so the pick varies between runs but is not meant to
        // be unpredictable.
        QRandomGenerator random(quint32(QTime::currentTime().msec()));
        const quint32 r = random.generate();
        // The low three bits pick among rate (1), tell (2) and join (4): 7 draws one of the three,
        // 3 gives 1 or 2 by the parity of r, and a single bit is kept as given.
        switch (kinds & 7) {
        case 7: {
            static const int kinds3[] = {1, 2, 4};
            m_reminderKind = kinds3[r % 3];
            break;
        }
        case 3: m_reminderKind = (r % 2 == 0) ? 1 : 2; break;
        case 5: m_reminderKind = (r % 2 == 0) ? 1 : 4; break;
        case 6: m_reminderKind = (r % 2 == 0) ? 4 : 2; break;
        default: m_reminderKind = kinds; break;
        }
        // Only the three known bits are drawn from; other bits keep kinds as given.
        if ((kinds & ~7) != 0)
            m_reminderKind = kinds;
    }
    // Clamped to at least 1 before the cycle uses it.
    setReminderInterval(interval);
    // Each call adds another connection, so the step runs at quit as many times as the reminder
    // was started.
    connect(this, SIGNAL(aboutToQuit()), this, SLOT(slotCallRateReminderInternal()));
}

void App::startRateReminder(int interval)
{
    startReminder(interval, 1);
}

void App::startTellReminder(int interval)
{
    startReminder(interval, 2);
}

void App::startJoinReminder(int interval)
{
    startReminder(interval, 4);
}

void App::setReminderInterval(int interval)
{
    // The cycle divides by the interval: keep it positive.
    m_reminderInterval = qMax(1, interval);
}

void App::setReminderDelay(int milliseconds)
{
    m_reminderDelay = milliseconds;
}

int App::reminderInterval() const
{
    return m_reminderInterval;
}

int App::reminderDelay() const
{
    return m_reminderDelay;
}

int App::reminderKind() const
{
    return m_reminderKind;
}

App::ReminderStep App::reminderStep(int interval, int counter, bool enabled)
{
    ReminderStep step;
    if (!enabled)
        return step;
    // Shown when the counter is a multiple of the interval: interval 5 shows at counts 5, 10, 15;
    // interval 1 shows every time.
    step.show = counter % qMax(1, interval) == 0;
    step.store = true;
    // Computed wide so the largest counter cannot overflow; a sum that does
    // not fit or is negative starts the count again at 1.
    const qint64 next = qint64(counter) + 1;
    // Counter 10 gives 11; INT_MAX gives 1.
    step.nextCount = (next < 0 || next > INT_MAX) ? 1 : int(next);
    return step;
}

void App::applyReminderChoice(int choice)
{
    switch (choice) {
    case ReminderStateDialog::Rate:
        // Asking stops only when the rating page really opened.
        if (openRatingPage())
            setValue(QStringLiteral("AutoReminder"), false);
        break;
    case ReminderStateDialog::Mail:
        // Writing to the developer turns the reminder off whether or not a mail program opened.
        slotContactUs();
        setValue(QStringLiteral("AutoReminder"), false);
        break;
    case ReminderStateDialog::NeverAskAgain:
        setValue(QStringLiteral("AutoReminder"), false);
        break;
    default:
        break;
    }
}

bool App::quitOnTerminationSignals()
{
    // False when the platform cannot catch these signals; nothing is connected then.
    if (!Os::catchTerminationSignals())
        return false;
    // UniqueConnection keeps repeated calls from quitting twice per signal.
    connect(Os::instance(), SIGNAL(atTerminationRequest(int)), this, SLOT(slotQuitUnattended()),
            Qt::UniqueConnection);
    return true;
}

void App::slotQuitUnattended()
{
    // Read by the aboutToQuit handler and the reminder step, so a quit from a signal never waits
    // on a dialog.
    m_quittingUnattended = true;
    // Every event loop returns, a modal dialog's too.
    quit();
}

void App::slotCallRateReminderInternal()
{
    // Reached on quit and after the delayed slotCall...Reminder() calls.
    if (m_quittingUnattended)
        return;
    // A delayed step that fires while a reminder dialog is open would read the
    // same counter and stack a second dialog on the first: let it pass.
    if (m_reminderStepRunning)
        return;
    // Without web links the rating and follow dialogs would offer nothing
    // that works; the share dialog still offers the e-mail.
    if (areWebLinksDisabled() && m_reminderKind != 2)
        return;

    QWidget *parent = mainWidget();
    // The dialog needs a visible parent while the application closes.
    if (parent && !parent->isVisible())
        parent->show();

    // Reminder on by default; the counter starts at 1, so with interval 1 the first step already
    // shows a dialog.
    const bool enabled = value(QStringLiteral("AutoReminder"), true).toBool();
    const int counter = value(QStringLiteral("AutoReminderCount"), 1).toInt();
    const ReminderStep step = reminderStep(m_reminderInterval, counter, enabled);

    if (step.show) {
        ReminderStateDialog *dialog = nullptr;
        // Kind 1 rates, 2 shares, and anything else asks to join.
        if (m_reminderKind == 1) {
            if (RateAppStoreDialog::isSuppressed())
                return;
            dialog = new RateAppStoreDialog(parent);
        } else if (m_reminderKind == 2) {
            dialog = new TellReminderDialog(parent);
        } else {
            dialog = new JoinReminderDialog(parent);
        }
        // Marks the modal dialog so a nested step started while it runs returns at once.
        m_reminderStepRunning = true;
        const int choice = execReminder(dialog);
        m_reminderStepRunning = false;
        applyReminderChoice(choice);
    }
    // Written after the dialog, so closing the program from within the dialog keeps the count of
    // this step.
    if (step.store)
        setValue(QStringLiteral("AutoReminderCount"), step.nextCount);
}

void App::slotCallRateReminder()
{
    m_reminderKind = 1;
    // The kind is set now but read only when the delayed step runs; a later call to another slot
    // replaces it.
    QTimer::singleShot(m_reminderDelay, this, SLOT(slotCallRateReminderInternal()));
}

void App::slotCallTellReminder()
{
    m_reminderKind = 2;
    QTimer::singleShot(m_reminderDelay, this, SLOT(slotCallRateReminderInternal()));
}

void App::slotCallJoinReminder()
{
    m_reminderKind = 4;
    QTimer::singleShot(m_reminderDelay, this, SLOT(slotCallRateReminderInternal()));
}

void App::slotImmediatelyRate()
{
    // The counter is neither read nor written here; the dialog is not kept.
    applyReminderChoice(execReminder(new RateAppStoreDialog(mainWidget())));
}

// ---------------------------------------------------------------------------
// Menu slots

void App::slotShowPrivacyPolicy()
{
    // Without an address set, nothing opens and nothing warns.
    if (!m_privacyPolicyUrl.isEmpty())
        openLink(m_privacyPolicyUrl);
}

void App::slotShowCssEditor()
{
    // An independent window each time; it deletes itself when closed.
    CssEditor *editor = new CssEditor(nullptr);
    editor->show();
}

void App::slotContactUs()
{
    // The subject marks builds from outside the store with "I".
    const QString marker = isStoreDistribution() ? QString() : QStringLiteral("I");
    // The subject carries application, version, system name and language, each separated by a
    // blank, followed by an empty body.
    const QString link = QStringLiteral("mailto:") + SiteConfig::contactAddress()
        + QStringLiteral("?subject=Contact (") + applicationName() + QLatin1Char(' ')
        + applicationVersion() + QStringLiteral(") ") + osName() + QLatin1Char(' ') + language()
        + QLatin1Char(' ') + marker + QStringLiteral("&body=");
    // A placeholder address opens nothing on purpose; a real one that nothing
    // opens is said.
    if (SiteConfig::isRealLink(link))
        openMailLink(link, tr("Contact Us"));
}

void App::warnNoMailProgram(const QString &title)
{
    // Shown over the active window; openMailLink() calls it when no program was started at all.
    MMessageBox::warning(activeWindow(), title,
                         tr("No e-mail program could be started to write the message: this "
                            "system has no opener for mail links (xdg-open) or no e-mail "
                            "program."),
                         QMessageBox::Ok);
}

void App::slotTellFriend()
{
    // The default link is the international site plus the lower-case application name, with
    // exactly one slash between them.
    QString link = SiteConfig::internationalSite();
    if (!link.endsWith(QLatin1Char('/')))
        link += QLatin1Char('/');
    link += applicationName().toLower();
    // An app page set earlier takes precedence; a store build without one uses its store product
    // address with the scheme replaced.
    if (!m_appPageUrl.isEmpty())
        link = m_appPageUrl;
    else if (isStoreDistribution())
        link = storeProductUrl(applicationName().toLower())
                   .replace(QStringLiteral("macappstore"), QStringLiteral("https"));
    // A placeholder address is no use to the friend: the mail names the program only.
    QString body = displayName();
    // The link goes into the body only when it is reachable.
    if (SiteConfig::isReachable(QUrl(link, QUrl::TolerantMode)))
        body += QStringLiteral(" - ") + link;
    openMailLink(QStringLiteral("mailto:?subject=Check out the cool ") + applicationName()
                     + QStringLiteral(" app!&body=") + body,
                 tr("Share by E-mail"));
}

void App::slotRateApp()
{
    openRatingPage();
}

bool App::openRatingPage()
{
    QString link;
    if (isWebDistribution()) {
        // Web builds rate on the site's rate page named after the application; other builds turn
        // the store product address of the app page into its review address.
        link = SiteConfig::rateSite() + QStringLiteral("/rate.php?appname=")
            + applicationName().toLower();
    } else {
        link = storeProductUrl(m_appPageUrl);
        link.replace(QStringLiteral("//pdp/?productid="), QStringLiteral("//review/?ProductId="));
    }
    // An app page missing from the store table gives an empty link, which opens nothing and warns
    // nothing.
    return openLink(link);
}

QString App::supportPageLink() const
{
    // Falls back to the international site when no app page was set.
    return m_appPageUrl.isEmpty() ? SiteConfig::internationalSite() : m_appPageUrl;
}

void App::slotSupportPage()
{
    openLink(supportPageLink());
}

void App::slotHelp()
{
    // Made once per run: slides set later do not reach it.
    if (!m_helpDialog) {
        // Parented to the main widget when one exists; the destructor deletes it only if it ended
        // up without a parent.
        HelpDialog *dialog = new HelpDialog(mainWidget());
        for (const QString &slide : qAsConst(m_helpSlides))
            dialog->addSlide(slide);
        if (!m_videoTutorialUrl.isEmpty())
            dialog->setVideoUrl(m_videoTutorialUrl);
        m_helpDialog = dialog;
    }
    // Raised and activated so a second request brings the existing window forward instead of
    // making a new one.
    m_helpDialog->raise();
    m_helpDialog->activateWindow();
    m_helpDialog->show();
}

bool App::hasPromotedApp() const
{
    // A promoted app counts as present when either its text or its store link is set.
    return !m_promotedAppText.isEmpty() || !m_promotedAppLink.isEmpty();
}

void App::slotGoToPromotedApp()
{
    QString link;
    // The fallback link is used only when neither a promoted text nor a link exists; an empty link
    // opens nothing.
    if (!m_promotedAppLink.isEmpty())
        link = m_promotedAppLink;
    else if (!hasPromotedApp() && !m_promotedAppFallbackLink.isEmpty())
        link = m_promotedAppFallbackLink;
    openLink(link);
}

void App::slotShareApp()
{
    // Parented to the active window rather than the main widget, so it stays over whatever window
    // asked for it.
    execAndDelete(new TellDialog(QApplication::activeWindow()));
}

void App::slotJoin()
{
    execAndDelete(new JoinDialog(QApplication::activeWindow()));
}

void App::slotAbout()
{
    execAndDelete(new AboutDialog(mainWidget()));
}

void App::slotSetBlendMainWidget(bool on)
{
    // Does nothing before setMainWidget() has given both a widget and an overlay.
    if (!m_mainWidget || !m_blender)
        return;
    if (!on) {
        m_blender->hide();
        return;
    }
    // Sized to the current main widget and raised above its other children; a resize after this
    // does not follow.
    m_blender->setFixedSize(m_mainWidget->width(), m_mainWidget->height());
    m_blender->show();
    m_blender->raise();
}

void App::slotCheckUpdate()
{
    qDebug("Not implemented");
}

void App::slotShowMoreApps()
{
    // Opens the store's publisher page through the same warning path as any other link.
    openLink(QStringLiteral("ms-windows-store://publisher/?name=Quillar"));
}

// ---------------------------------------------------------------------------
// Event hooks

bool App::event(QEvent *e)
{
    if (e->type() == QEvent::FileOpen) {
        // The file-open request from the desktop is turned into a signal and accepted here, so the
        // base class never sees it.
        emit fileOpenRequest(static_cast<QFileOpenEvent *>(e)->file());
        return true;
    }
    return QApplication::event(e);
}

bool App::notify(QObject *receiver, QEvent *e)
{
    // Sees every event for every receiver before delivery; the signals are only observations and
    // the event always goes on to the base class.
    switch (e->type()) {
    case QEvent::ApplicationActivate:
        // Kept in step with activation events so isInactive() answers without asking the platform.
        m_inactive = false;
        emit applicationActivated();
        break;
    case QEvent::MouseButtonPress:
        emit mouseButtonPress();
        break;
    case QEvent::ApplicationDeactivate:
        m_inactive = true;
        emit applicationDeactivated();
        break;
    case QEvent::Expose:
        emit applicationExposed();
        break;
    default:
        break;
    }
    return QApplication::notify(receiver, e);
}

// ---------------------------------------------------------------------------
// Store ids

void App::initStoreIds()
{
    // Product identifier (lower case) -> store product id. Placeholder values.
    static const struct {
        // Lower-case product name, matched by storeProductUrl(), storeIdFor() and storeId().
        const char *name;
        const char *id;
    } table[] = {
        {"glyphcraft", "9MMQVVGXCAAY"},
        {"glyphcraftlite", "9NXS47DJCCTD"},
        {"iconmaker", "9PV92VET459E"},
        {"screencropper", "9MJL3NB33VGT"},
        {"screenmeasure", "9NAKDSRERHQQ"},
        {"photobatcher", "9PKE9Y59KRD5"},
        {"photonoteeditor", "9MHDTJDYAPS6"},
        {"photoframer", "9NFQRLRMGBED"},
        {"pictureviewer", "9PZ6RRJBMUV5"},
        {"colorgrabber", "9MFCTS8NJ6P9"},
        {"htmlminifier", "9NZZGLHG5WBK"},
        {"alarmclock", "9PKKHXWEYTV1"},
        {"chordfinder", "9M2KD60MGBPQ"},
        {"chordlearner", "9NKAW3G4DRJV"},
        {"tunerset", "9P0DTAMS4CV4"},
        {"notefinder", "9M57NY6FNLL7"},
        {"notefinderbase", "9N1VNGEW933T"},
        {"metronome", "9PR1NMQHTZQJ"},
        {"guitarchords", "9MBDC7JBHY41"},
        {"guitarchordlearner", "9N6QVPBJ05QF"},
        {"guitartuner", "9PM7N9EDPCUK"},
        {"guitarnotes", "9MZGWER2PKUV"},
        {"basschords", "9NJZ7W13SUMN"},
        {"basschordlearner", "9PLDK51MVBPA"},
        {"basstuner", "9M1K42YRK3AS"},
        {"bassnotes", "9N8E0GZ92M39"},
        {"ukulelechords", "9P3KKAYGV66T"},
        {"ukulelechordlearner", "9M9B1YUQNDGK"},
        {"ukuleletuner", "9NVG10YCXD2Q"},
        {"ukulelenotes", "9P0Z55FKCS73"},
        {"mandolinchords", "9MQJQZQ5ACV8"},
        {"mandolinchordlearner", "9NMQ89EBFBSR"},
        {"mandolintuner", "9PY48JPRVD9Q"},
        {"mandolinnotes", "9MSB8H38V7RP"},
        {"banjochords", "9NUQHCZTEP8C"},
        {"banjochordlearner", "9PLDJ8AL7PTP"},
        {"banjotuner", "9MMQZZSZS232"},
        {"banjonotes", "9N7C2QKJX0F6"},
        {"balalaikachords", "9PLR4W6KGSNT"},
        {"balalaikachordlearner", "9M4BQTVTQG15"},
        {"balalaikatuner", "9N5EBRHH02W5"},
        {"balalaikanotes", "9P8TBQMC4H3K"},
        {"pianochords", "9M2SNUEJK37C"},
        {"pianochordlearner", "9N5D3ZC1FZ7L"},
        {"pianotuner", "9P5LB9432U71"},
        {"pianonotes", "9MPFWWLCME08"},
        {"violinchords", "9NXE7AQ60G8R"},
        {"violinchordlearner", "9P72ACBJQ8AW"},
        {"violintuner", "9MQ50YEWNBAM"},
        {"violinnotes", "9NSHNGWWG604"},
        {"iconmakerlite", "9P3F479H4NF2"},
        {"screencropperlite", "9MTR5KKWCJX3"},
        {"photobatcherlite", "9NHF9TD9RV8L"},
        {"pictureviewerlite", "9PUNSX3JNFAL"},
        {"chordfinderlite", "9MCYZ17FL7KF"},
        {"tunersetlite", "9NDFEMWRK3UR"},
        {"metronomelite", "9PJQZPWXHL0K"},
        {"notefinderlite", "9MYZYSNGSS87"},
        {"guitarchordslite", "9NT7MD61M0H6"},
        {"pianochordslite", "9PTTTDNN1R7T"},
        {"ukulelechordslite", "9MCH97W3098H"},
        {"basschordslite", "9NAQFK1Y6C0B"},
        {"guitartunerlite", "9PZA1XVSA0U8"},
        {"violintunerlite", "9M85GWGSTB15"},
        {"banjochordslite", "9N8SFDZE55RT"},
        {"mandolinchordslite", "9P5JSCMFAWAE"},
        {"balalaikachordslite", "9MTA4K85DWAT"},
        {"pianonoteslite", "9NTZXCET4Q6W"},
        {"alarmclocklite", "9PM7NPPHR8R2"},
    };
    // Cleared first, so a repeated call leaves one entry per name.
    m_storeIds.clear();
    for (const auto &entry : table)
        m_storeIds.insert(QLatin1String(entry.name), QLatin1String(entry.id));
}

} // namespace QMWidgets
