/*
 * Tests that App keeps its settings in a config file under the test home, prefixes keys with the
 * application name unless plain keys are on, and reports a first start once. They also check that
 * it marks a web distribution's first run and that SettingsDialog saves registered pages to a file
 * and loads them back. The test executable doubles as a child process: main checks for
 * "--settings-child" before running the tests, so valuesSurviveIntoASecondProcess can start a
 * second copy and exchange values with it through the shared settings file. All tests share one
 * App instance and depend on running in order: one test reads "Language", which an earlier test
 * wrote, and the child expects isFirstStart to have been used up by firstStartIsTrueOnce.
 */
#include "app.h"
#include "settingsdialog.h"
#include "settingswidget.h"
#include "testmain.h"

#include <QDomProcessingInstruction>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using QMWidgets::App;
using QMWidgets::SettingsDialog;
using QMWidgets::SettingsWidget;

// A settings page whose value is the text of its element or of a child
// element "Text", its attribute "value", or the data of a processing
// instruction in its element.
class ValuePage : public SettingsWidget
{
    Q_OBJECT
public:
    void load(const QDomElement &element) override
    {
        // Any value of where other than the three names, such as "text", falls back to the
        // element's own text, matching the last branch of save.
        if (where == "attribute")
            value = element.attribute("value");
        else if (where == "child")
            value = element.firstChildElement("Text").text();
        else if (where == "instruction")
            value = element.firstChild().toProcessingInstruction().data();
        else
            value = element.text();
    }
    QDomElement save(QDomDocument &document) override
    {
        QDomElement element = document.createElement(name());
        if (where == "attribute")
            element.setAttribute("value", value);
        else if (where == "child")
            element.appendChild(document.createElement("Text")).appendChild(document.createTextNode(value));
        else if (where == "instruction")
            element.appendChild(document.createProcessingInstruction("value", value));
        else
            element.appendChild(document.createTextNode(value));
        return element;
    }
    QString name() override { return QStringLiteral("Values"); }

    QString where;
    QString value;
};

// Run as "--settings-child": a second process in the same home that reads what
// the first one wrote, answers on stdout and writes a reply through App.
static int settingsChild(int argc, char *argv[])
{
    // App sees only the program name, not the --settings-child flag.
    int childArgc = 1;
    // These are the same names as in the store path checked by storeIsAnIniFileInTheConfigFolder,
    // so the child opens the parent's file.
    App app(childArgc, argv, QStringLiteral("Quillar"), QStringLiteral("Glyphcraft"));
    Q_UNUSED(argc);
    QTextStream out(stdout);
    out << "handover=" << app.value(QStringLiteral("Handover"), QStringLiteral("<none>")).toString()
        << "\nnew=" << (app.isNewInstallation() ? 1 : 0)
        << "\nfirst=" << (app.isFirstStart() ? 1 : 0) << "\n";
    // The reply is written through App, so it gets the application-name prefix; the parent reads
    // it back with value after syncing again.
    app.setValue(QStringLiteral("Reply"), QStringLiteral("from child"));
    return 0;
}

class TestSettings : public QObject
{
    Q_OBJECT

private:
    App *app() const { return App::instance(); }

private slots:
    void storeIsAnIniFileInTheConfigFolder()
    {
        QCOMPARE(app()->settings()->format(), QSettings::NativeFormat);
        QVERIFY(app()->settings()->fileName().startsWith(TestEnvironment::homePath() + "/.config/"));
        QVERIFY(app()->settings()->fileName().endsWith("Quillar/Glyphcraft.conf"));
    }

    void keysArePrefixedWithTheApplicationName()
    {
        // act
        app()->setValue("Language", "de");
        // assert
        QCOMPARE(app()->value("Language", "x").toString(), QString("de"));
        // Raw QSettings sees the key under the group "Glyphcraft/", which is App's prefix.
        QCOMPARE(app()->settings()->value("Glyphcraft/Language").toString(), QString("de"));
        QVERIFY(!app()->settings()->contains("Language"));
    }

    void keysAreCaseSensitive()
    {
        app()->setValue("checkupdates", false);
        QCOMPARE(app()->value("checkupdates", true).toBool(), false);
        QCOMPARE(app()->value("CheckUpdates", true).toBool(), true);
    }

    void plainKeysSkipThePrefix()
    {
        app()->setPlainSettingsKeys(true);
        app()->setValue("PlainKey", 42);
        const int plain = app()->value("PlainKey", 0).toInt();
        // Plain keys are switched off before any assertion, so a failing QCOMPARE cannot leave the
        // shared App in plain mode for later tests.
        app()->setPlainSettingsKeys(false);

        QCOMPARE(plain, 42);
        QCOMPARE(app()->settings()->value("PlainKey").toInt(), 42);
        // With the prefix back, the lookup is for Glyphcraft/PlainKey, which was never written, so
        // the default 7 is returned.
        QCOMPARE(app()->value("PlainKey", 7).toInt(), 7);
    }

    void groupListsTheKeysWrittenWithoutPrefix()
    {
        app()->setValue("GroupProbe", true);
        app()->beginGroup("Glyphcraft");
        // Inside the group, childKeys lists the keys without their prefix; "Language" was written
        // by keysArePrefixedWithTheApplicationName.
        const QStringList keys = app()->childKeys();
        app()->endGroup();
        QVERIFY(keys.contains("GroupProbe"));
        QVERIFY(keys.contains("Language"));
    }

    void firstStartIsTrueOnce()
    {
        // The first call returns true and leaves AppFirstStart false, so the second call and a
        // direct read both see false.
        QCOMPARE(app()->isFirstStart(), true);
        QCOMPARE(app()->isFirstStart(), false);
        QCOMPARE(app()->value("AppFirstStart", true).toBool(), false);
    }

    void firstRunCountOnlyForWebDistribution()
    {
        // A store distribution counts nothing.
        app()->setWebDistribution(false);
        app()->startFirstRunCount();
        QVERIFY(!app()->value("Initialized", false).toBool());

        app()->setWebDistribution(true);
        app()->startFirstRunCount();
        // The distribution is reset to store so that later tests see the same setting as before
        // this one.
        app()->setWebDistribution(false);
        QVERIFY(app()->value("Initialized", false).toBool());
    }

    // A saved value loads as it was, blanks and all, or its page is named as
    // left out; files written before keep loading as they did.
    void settingsFileValuesComeBack_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept"); // false: the page is left out and named
        QTest::newRow("only spaces") << "text" << "   " << true;
        QTest::newRow("only tabs and line feeds") << "text" << "\t\n\t\n" << true;
        QTest::newRow("only spaces, in a child element") << "child" << "  " << true;
        QTest::newRow("spaces and a carriage return") << "text" << " \r\n " << true;
        QTest::newRow("blanks around a word") << "text" << " \t a b \n " << true;
        QTest::newRow("only spaces, in an attribute") << "attribute" << "   " << true;
        QTest::newRow("blanks around a word, in an attribute") << "attribute" << "\t a\r\n " << true;
        // The XML reader drops the blanks that start an instruction's data.
        QTest::newRow("blanks starting an instruction") << "instruction" << "  x" << false;
    }
    void settingsFileValuesComeBack()
    {
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        // arrange
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("values.tssettings");
        ValuePage page;
        page.where = where;
        page.value = value;
        // saveToFile writes the registered pages and loadFromFile fills them; the page is a local,
        // so it is unregistered before the function returns.
        SettingsDialog::registerWidget(page.name(), &page);
        // act
        QStringList skipped;
        const bool saved = SettingsDialog::saveToFile(path, nullptr, nullptr, &skipped);
        // If the value is still "changed" after loading, the file did not restore this page.
        page.value = "changed";
        QString error;
        const bool loaded = SettingsDialog::loadFromFile(path, &error);
        SettingsDialog::unregisterWidget(page.name());
        // assert
        QVERIFY(saved);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(skipped, kept ? QStringList() : QStringList{page.name()});
        QCOMPARE(page.value, kept ? value : QStringLiteral("changed"));
    }

    void valuesSurviveIntoASecondProcess()
    {
        // arrange
        app()->setValue("Handover", "from parent");
        // Flushes Handover to disk, because the child reads the file and not this process's
        // memory.
        app()->settings()->sync();
        QProcess child;
        child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // act
        child.start(QCoreApplication::applicationFilePath(), {"--settings-child"});
        // Waits up to 30 seconds; a false return fails the test instead of leaving it hanging.
        QVERIFY(child.waitForFinished(30000));
        // assert
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.contains("handover=from parent\n"), qPrintable(out));
        // The work folder made by this process is there: no new installation.
        QVERIFY2(out.contains("new=0\n"), qPrintable(out));
        // isFirstStart() was used up by this process already.
        QVERIFY2(out.contains("first=0\n"), qPrintable(out));
        // sync also reloads the file, so the Reply written by the child becomes visible here.
        app()->settings()->sync();
        QCOMPARE(app()->value("Reply", "").toString(), QString("from child"));
    }
};

// The macro defines a function named main; renaming it to glyphTestMain lets the main below choose
// between child mode and the tests.
#define main glyphTestMain
GLYPH_APP_TEST_MAIN(TestSettings, QMWidgets::App)
#undef main

int main(int argc, char *argv[])
{
    // Child mode is checked first, so QTest never sees the --settings-child flag.
    if (argc > 1 && qstrcmp(argv[1], "--settings-child") == 0)
        return settingsChild(argc, argv);
    return glyphTestMain(argc, argv);
}

#include "tst_settings.moc"
