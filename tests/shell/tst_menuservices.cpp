#include "aboutdialog.h"
#include "app.h"
#include "appmenu.h"
#include "helpdialog.h"
#include "modalanswerer.h"
#include "openerprocess.h"
#include "platforminfo.h"
#include "standinopener.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>

using QMWidgets::App;

namespace {

// Maker-site addresses on a host that counts as reachable; nothing is fetched,
// the URL recorder only records what would be opened.
const char *const kTestSites[][2] = {
    {"GLYPH_SITE_INTERNATIONAL", "https://127.0.0.1/intl/"},
    {"GLYPH_SITE_GERMAN", "https://127.0.0.1/de/"},
    {"GLYPH_SITE_RUSSIAN", "https://127.0.0.1/ru/"},
    {"GLYPH_SITE_LANGUAGE", "https://127.0.0.1/lang/"},
    {"GLYPH_SITE_RATE", "https://127.0.0.1/rate"},
    {"GLYPH_SITE_CONTACT", "contact@127.0.0.1"},
    {"GLYPH_SITE_FACEBOOK_SHARER", "https://127.0.0.1/fb"},
    {"GLYPH_SITE_TWITTER_HOME", "https://127.0.0.1/tw"},
    {"GLYPH_SITE_SHARE_FACEBOOK", "https://127.0.0.1/redirect"},
};

// The class name is matched with inherits and must include the namespace. Windows that are hidden
// but not yet deleted are not counted.
QList<QWidget *> visibleTopLevels(const char *className)
{
    QList<QWidget *> found;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->inherits(className) && w->isVisible())
            found << w;
    }
    return found;
}

} // namespace

class TestMenuServices : public QObject
{
    Q_OBJECT

private:
    App *app() const { return App::instance(); }
    // Returns the URLs recorded so far, which init clears before each test.
    QList<QUrl> opened() const { return UrlRecorder::instance()->urls(); }

private slots:
    void initTestCase()
    {
        // Set once before any slot reads them, for the whole run.
        for (const auto &site : kTestSites)
            qputenv(site[0], site[1]);
        QCoreApplication::setApplicationVersion("1.8");
    }

    void init()
    {
        UrlRecorder::instance()->clear();
        app()->setLanguage("en");
        app()->setSiteLanguages({});
        app()->setWebDistribution(true);
        app()->setAppPageUrl(QString());
        app()->setPrivacyPolicyUrl(QString());
        app()->setMainWidget(nullptr);
        QMWidgets::PlatformInfo::clearOverride();
    }

    // The subject is "Contact (name version) platform language", followed by "I" for web
    // distribution. The store row keeps the trailing blank and has no letter after it. In the
    // third row, "Win #10 & more" is expected as "Win 10 more": '#' and '&' are gone and a single
    // blank is left between the words.
    void contactMail_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("subject");

        QTest::newRow("web distribution")
            << "Win 10" << true << "Contact (Glyphcraft 1.8) Win 10 en I";
        QTest::newRow("store distribution")
            << "Win 10" << false << "Contact (Glyphcraft 1.8) Win 10 en ";
        QTest::newRow("name with link characters")
            << "Win #10 & more" << true << "Contact (Glyphcraft 1.8) Win 10 more en I";
    }

    void contactMail()
    {
        QFETCH(QString, platform);
        QFETCH(bool, web);
        QFETCH(QString, subject);
        // Replaces the detected platform name; the second argument is left empty.
        QMWidgets::PlatformInfo::setOverride(platform, QString());
        app()->setWebDistribution(web);

        app()->slotContactUs();

        QCOMPARE(opened().size(), 1);
        const QUrl mail = opened().first();
        QCOMPARE(mail.scheme(), QString("mailto"));
        QCOMPARE(mail.path(), QString("contact@127.0.0.1"));
        // A raw '#' in the subject would start a fragment and cut the subject short.
        QVERIFY(!mail.hasFragment());
        const QUrlQuery query(mail);
        // Exactly two query items are expected, subject and body, and the body is present but
        // empty.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        QVERIFY(query.hasQueryItem("body"));
        QCOMPARE(query.queryItemValue("body"), QString());
    }

    void linksOpened_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("appPage");
        QTest::addColumn<QString>("privacy");
        // "<id>" is replaced at run time by app()->storeId().
        QTest::addColumn<QString>("expected"); // "" nothing opens; <id> the program's store id

        QTest::newRow("rate, web") << QByteArray("slotRateApp") << true << "" << ""
                                   << "https://127.0.0.1/rate/rate.php?appname=glyphcraft";
        QTest::newRow("rate, store") << QByteArray("slotRateApp") << false
                                     << "https://127.0.0.1/intl/glyphcraft/" << ""
                                     << "ms-windows-store://review/?ProductId=<id>";
        QTest::newRow("support, page") << QByteArray("slotSupportPage") << true
                                       << "https://127.0.0.1/de/glyphcraft" << ""
                                       << "https://127.0.0.1/de/glyphcraft";
        // With no app page set, the support slot falls back to the international site.
        QTest::newRow("support, no page") << QByteArray("slotSupportPage") << true << "" << ""
                                          << "https://127.0.0.1/intl/";
        QTest::newRow("privacy") << QByteArray("slotShowPrivacyPolicy") << true << ""
                                 << "https://127.0.0.1/privacy.html"
                                 << "https://127.0.0.1/privacy.html";
        // An empty privacy URL must open nothing at all.
        QTest::newRow("privacy, none") << QByteArray("slotShowPrivacyPolicy") << true << "" << ""
                                       << "";
    }

    void linksOpened()
    {
        QFETCH(QByteArray, slot);
        QFETCH(bool, web);
        QFETCH(QString, appPage);
        QFETCH(QString, privacy);
        QFETCH(QString, expected);
        app()->setWebDistribution(web);
        app()->setAppPageUrl(appPage);
        app()->setPrivacyPolicyUrl(privacy);

        // invokeMethod returns false when App has no slot by that name, so a misspelt row fails
        // here.
        QVERIFY(QMetaObject::invokeMethod(app(), slot.constData()));

        if (expected.isEmpty()) {
            // On failure the message shows the first recorded URL, or an empty string.
            QVERIFY2(opened().isEmpty(), qPrintable(opened().value(0).toString()));
            return;
        }
        expected.replace("<id>", app()->storeId());
        QCOMPARE(opened().size(), 1);
        // Both sides go through QUrl in tolerant mode, so differences in percent-encoding do not
        // fail the comparison.
        QCOMPARE(opened().first().toString(), QUrl(expected, QUrl::TolerantMode).toString());
    }

    // German and Russian have their own sites. Any other language uses the language site only if
    // it is listed in siteLanguages, otherwise the international one. For example, "fr" with
    // {"fr"} gives "/lang/fr/glyphcraft", and with {"it"} it gives "/intl/glyphcraft".
    void sharePagesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("siteLanguages");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("appPage");

        QTest::newRow("german")
            << "de" << QStringList() << false << "https://127.0.0.1/de/glyphcraft";
        QTest::newRow("russian")
            << "ru" << QStringList() << false << "https://127.0.0.1/ru/glyphcraft";
        QTest::newRow("french with a site")
            << "fr" << QStringList({"fr"}) << false << "https://127.0.0.1/lang/fr/glyphcraft";
        QTest::newRow("french without a site")
            << "fr" << QStringList({"it"}) << false << "https://127.0.0.1/intl/glyphcraft";
        QTest::newRow("german, web redirect")
            << "de" << QStringList() << true << "https://127.0.0.1/de/glyphcraft";
    }

    void sharePagesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, siteLanguages);
        QFETCH(bool, web);
        QFETCH(QString, appPage);
        app()->setLanguage(language);
        app()->setSiteLanguages(siteLanguages);
        app()->setWebDistribution(web);
        // With no share page set, appPageUrl is derived from the language.
        app()->setSharePage(QString());
        // The sharing dialog's Facebook button opens the share link.
        ModalAnswerer answerer([](QWidget *dialog) {
            QPushButton *facebook = dialog->findChild<QPushButton *>("FaceBookShareButton");
            if (facebook)
                facebook->click();
            ModalAnswerer::clickButtonWithText(dialog, "&Close");
        });

        app()->slotShareApp();

        // answered shows that the sharing dialog really appeared.
        QVERIFY(answerer.answered());
        QCOMPARE(app()->appPageUrl(), appPage);
        const QString facebook = "https://127.0.0.1/fb/sharer.php?u=" + appPage;
        QCOMPARE(app()->facebookShareUrl(), facebook);
        QCOMPARE(app()->twitterShareUrl(), "https://127.0.0.1/tw/home?status=" + appPage);
        // For web distribution the share link is wrapped in the redirect address; otherwise it is
        // opened directly.
        const QString expected =
            web ? "https://127.0.0.1/redirect/social/share.php?link=" + facebook : facebook;
        QCOMPARE(opened().size(), 1);
        QCOMPARE(opened().first(), QUrl(expected, QUrl::TolerantMode));
    }

    // Links the opener could not take are said, whether no program started
    // or the opener failed, with the link it was given.
    void linksSayWhyNothingOpened_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("openerStatus"); // the stand-in opener's; -1: no program starts
        QTest::addColumn<int>("killedBy");
        QTest::addColumn<QString>("said");
        // %1 is replaced by the link named in the row.
        const QString none = QStringLiteral("\"%1\" could not be opened: no program could be "
                                            "started to open it. This system may have no web browser.");
        const QString privacy = QStringLiteral("https://127.0.0.1/privacy.html");
        const QString site = QStringLiteral("https://127.0.0.1/intl/");
        QTest::newRow("menu entry, no program") << "menu" << -1 << 0 << none.arg(privacy);
        QTest::newRow("menu entry, opener finds no browser")
            << "menu" << 3 << 0
            << "\"" + privacy + "\" could not be opened: xdg-open found no web browser to use (exit status 3).";
        QTest::newRow("About link, no program") << "about" << -1 << 0 << none.arg(site);
        QTest::newRow("About link, opener killed")
            << "about" << 0 << int(SIGKILL)
            << "\"" + site + "\" could not be opened: xdg-open stopped unexpectedly.";
        // The video and its page are tried first without a word; the support
        // page, tried last, is the one said.
        QTest::newRow("help video, no program") << "video" << -1 << 0 << none.arg(site);
    }

    void linksSayWhyNothingOpened()
    {
        QFETCH(QString, entry);
        QFETCH(int, openerStatus);
        QFETCH(int, killedBy);
        QFETCH(QString, said);
        // arrange: no program takes web pages, or the desktop's opener is a
        // stand-in that fails
        const FailingOpener opener(openerStatus, killedBy, {"https"});
        app()->setPrivacyPolicyUrl(QStringLiteral("https://127.0.0.1/privacy.html"));
        QMWidgets::AppMenu menu;
        QMWidgets::AboutDialog about;
        QMWidgets::HelpDialog help;
        // A video URL gives the video button something to try before the support page.
        help.setVideoUrl(QStringLiteral("https://127.0.0.1/video"));
        // Every warning is answered and kept, so that a second one fails the
        // test instead of waiting for an answer.
        QStringList warnings;
        QTimer answerer;
        // Only message boxes are collected. Other modal widgets are left alone.
        connect(&answerer, &QTimer::timeout, [&warnings] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (box && box->inherits("QMWidgets::MMessageBox")) {
                warnings << ModalAnswerer::labelTexts(box);
                box->reject();
            }
        });
        // The timer polls every 20 ms, so a warning box is answered shortly after it appears.
        answerer.start(20);

        // act
        if (entry == "menu") {
            // The entry is found by its text; if several match, the last one is used.
            QAction *privacy = nullptr;
            for (QAction *action : menu.actions()) {
                if (action->text() == QLatin1String("Privacy Policy"))
                    privacy = action;
            }
            QVERIFY(privacy);
            privacy->trigger();
        } else if (entry == "about") {
            // Emitting linkActivated directly acts like clicking the link in the About text.
            emit about.findChild<QLabel *>(QStringLiteral("AboutInfoLabel"))
                ->linkActivated(QStringLiteral("https://127.0.0.1/intl/"));
        } else {
            help.findChild<QPushButton *>(QStringLiteral("VideoButton"))->click();
        }
        // The warning comes once the opener process ends, so this waits up to 60 s until none is
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(OpenerProcess::running() == 0, 60000);

        // assert: one warning, naming the link and why it failed
        QVERIFY(opened().isEmpty());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(said), qPrintable(warnings.first()));
    }

    // overMainWidget: the dialog is expected over the main widget rather than the active window.
    // deleteParent: the window is deleted while the dialog is open.
    void modalDialogsRunAndGo_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<bool>("overMainWidget"); // else over the active window
        QTest::addColumn<bool>("deleteParent");

        QTest::newRow("about") << QByteArray("slotAbout") << QByteArray("QMWidgets::AboutDialog")
                               << true << false;
        QTest::newRow("share") << QByteArray("slotShareApp") << QByteArray("QMWidgets::TellDialog")
                               << false << false;
        QTest::newRow("join") << QByteArray("slotJoin") << QByteArray("QMWidgets::JoinDialog")
                              << false << false;
        QTest::newRow("about, main window deleted")
            << QByteArray("slotAbout") << QByteArray("QMWidgets::AboutDialog") << true << true;
        QTest::newRow("share, window deleted")
            << QByteArray("slotShareApp") << QByteArray("QMWidgets::TellDialog") << false << true;
        QTest::newRow("join, window deleted")
            << QByteArray("slotJoin") << QByteArray("QMWidgets::JoinDialog") << false << true;
    }

    void modalDialogsRunAndGo()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QByteArray, className);
        QFETCH(bool, overMainWidget);
        QFETCH(bool, deleteParent);
        // arrange: a shown, active window as main widget or as the active window
        QPointer<QWidget> window = new QWidget;
        window->show();
        // The window must be active for slots that parent their dialog to the active window.
        QApplication::setActiveWindow(window);
        QCOMPARE(QApplication::activeWindow(), window.data());
        // The raw address is kept only for comparison and stays valid to compare after deletion.
        QWidget *const expectedParent = window;
        if (overMainWidget)
            app()->setMainWidget(window);
        QByteArray shownClass;
        QWidget *shownParent = nullptr;
        ModalAnswerer answerer([&](QWidget *dialog) {
            shownClass = dialog->metaObject()->className();
            shownParent = dialog->parentWidget();
            // Deleting the window inside the dialog's event loop must still let the slot return.
            // Otherwise Escape rejects the dialog.
            if (deleteParent)
                delete window.data(); // takes the dialog along and ends exec()
            else
                ModalAnswerer::pressKey(dialog, Qt::Key_Escape);
        });

        // act
        QVERIFY(QMetaObject::invokeMethod(app(), slot.constData()));

        // assert
        QVERIFY(answerer.answered());
        QCOMPARE(shownClass, className);
        QCOMPARE(shownParent, expectedParent);
        // The window survives unless the row deleted it.
        QCOMPARE(window.isNull(), deleteParent);
        QVERIFY(!answerer.dialog()); // deleted once exec() returned
        // No visible dialog of that class may be left behind.
        QVERIFY(visibleTopLevels(className).isEmpty());
        delete window.data();
    }

    void introductionIsMadeOnceAndShown()
    {
        QWidget page;
        app()->setMainWidget(&page);
        // The paths do not exist, yet one slide button per path is still expected.
        app()->setHelpSlides({"/nonexistent/slide1.jpg", "/nonexistent/slide2.jpg",
                              "/nonexistent/slide3.jpg"});
        app()->setVideoTutorialUrl("https://127.0.0.1/video");

        app()->slotHelp();

        QMWidgets::HelpDialog *help = page.findChild<QMWidgets::HelpDialog *>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The introduction is shown without blocking, so the test goes on while it is visible.
        QVERIFY(!help->isModal());
        QCOMPARE(help->findChildren<QPushButton *>("HelpSlideButton").size(), 3);
        QPushButton *video = help->findChild<QPushButton *>("VideoButton");
        QVERIFY(video && !video->isHidden());

        // Again after closing: the same dialog, no slides added.
        help->close();
        // Slides set after the dialog was made must not be added when it is shown again.
        app()->setHelpSlides({"/nonexistent/slide4.jpg"});
        app()->slotHelp();
        QCOMPARE(page.findChildren<QMWidgets::HelpDialog *>().size(), 1);
        QVERIFY(help->isVisible());
        QCOMPARE(help->findChildren<QPushButton *>("HelpSlideButton").size(), 3);
        // init does not reset the slides or the video, so they are cleared here.
        app()->setHelpSlides({});
        app()->setVideoTutorialUrl(QString());
    }

    void styleEditorOpensAParentlessWindowEachTime()
    {
        // Each call opens its own editor, giving two windows.
        app()->slotShowCssEditor();
        app()->slotShowCssEditor();

        const QList<QWidget *> editors = visibleTopLevels("QMWidgets::CssEditor");
        QCOMPARE(editors.size(), 2);
        QList<QPointer<QWidget>> guards;
        for (QWidget *editor : editors) {
            QVERIFY(!editor->parentWidget());
            guards << editor;
            editor->close();
        }
        // QTRY_VERIFY waits for the deferred deletion that follows closing each editor.
        QTRY_VERIFY(guards.at(0).isNull() && guards.at(1).isNull());
    }
};

// Runs the suite under the harness with an App as the application object.
GLYPH_APP_TEST_MAIN(TestMenuServices, QMWidgets::App)

#include "tst_menuservices.moc"
