/*
 * Tests the message handlers of App: the line formatter logLine, the file handler that appends to
 * protocol.log in the support folder, the silent handler and the console handler. Cases that
 * abort, run without an application object or need a blocked standard error run in child processes
 * started from this same executable, and main sends those modes to logChild before the test
 * harness ever starts. cleanup reinstalls the console handler and deletes the log after every test
 * function, so each line count starts from an empty file.
 */
#include "app.h"
#include "stderrcapture.h"
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

using QMWidgets::App;

// Child modes run without the test harness, in the parent's home:
// "--fatal" writes a fatal message through the file handler (the process aborts);
// "--no-app" sends messages to the file handler while no application object exists;
// "--console" sends argv[2] warnings to the console handler, with standard
// error a full pipe nobody reads when argv[3] is "full", then says "done".
static int logChild(const char *mode, char *argv[])
{
    // main only takes this branch when argc is 4, so argv[2] and argv[3] always exist here.
    if (qstrcmp(mode, "--console") == 0) {
        App::setLogToConsole();
        // The pointer keeps any StderrToPipe alive until the function returns. When it reports
        // itself not active, exit code 2 makes the parent's exit-code check fail instead of the
        // test passing with an ordinary standard error.
        std::unique_ptr<StderrToPipe> full;
        if (qstrcmp(argv[3], "full") == 0) {
            full = std::make_unique<StderrToPipe>(StderrToPipe::Full);
            if (!full->active())
                return 2;
        }
        // toInt returns 0 for text that is not a number, so no warning is written then.
        const int count = QByteArray(argv[2]).toInt();
        for (int i = 0; i < count; ++i)
            qWarning("to the console");
        // Standard output is not redirected, so the parent can read "done" even when standard
        // error is full; it shows the warning loop came to an end.
        std::printf("done\n");
        return 0;
    }
    if (qstrcmp(mode, "--no-app") == 0) {
        // The file handler is installed although no App was ever constructed.
        App::setLogToFile();
        qWarning("without application");
        qDebug("still without application");
        // Where a handler without the guard would have written: the support
        // folder as it reads without organisation and application name.
        fputs(qPrintable(App::supportDirectory(false) + "/protocol.log"), stdout);
        return 0;
    }
    // The abort is expected: leave no core file behind.
    const struct rlimit noCore = {0, 0};
    // A core limit of zero keeps the abort caused by qFatal from dumping core.
    setrlimit(RLIMIT_CORE, &noCore);
    // An argument count of 1 makes App see only the program name, not "--fatal".
    int childArgc = 1;
    // An application object lets the file handler write. The parent looks for the line at its own
    // logPath, so both processes must resolve the same support folder.
    App app(childArgc, argv, QStringLiteral("Quillar"), QStringLiteral("Glyphcraft"));
    App::setLogToFile();
    // qFatal passes through the file handler and then aborts, so the return below is never
    // reached.
    qFatal("boom");
    return 0;
}

class TestLogHandlers : public QObject
{
    Q_OBJECT

private:
    static QString logPath() { return App::supportDirectory(false) + "/protocol.log"; }
    // A missing file yields an empty list, so a count check fails with size 0 instead of an error.
    // SkipEmptyParts drops the empty entry after the final newline.
    static QStringList logLines()
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    // Runs after each test function.
    void cleanup()
    {
        App::setLogToConsole();
        QFile::remove(logPath());
    }

    // Each row expects "dd.MM.yy-hh:mm Type: message, file". For example, 2019-03-07 14:05:59
    // gives "07.03.19-14:05", and the seconds are dropped. The info row expects an empty string,
    // so info messages produce no line.
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("debug") << int(QtDebugMsg) << "07.03.19-14:05 Debug: no data, view";
        QTest::newRow("warning") << int(QtWarningMsg) << "07.03.19-14:05 Warning: no data, view";
        QTest::newRow("critical") << int(QtCriticalMsg) << "07.03.19-14:05 Critical: no data, view";
        QTest::newRow("fatal") << int(QtFatalMsg) << "07.03.19-14:05 Fatal: no data, view";
        QTest::newRow("info") << int(QtInfoMsg) << QString();
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        const QMessageLogContext context("view", 12, "f()", "default");
        const QDateTime time(QDate(2019, 3, 7), QTime(14, 5, 59));
        QCOMPARE(App::logLine(QtMsgType(type), context, "no data", time), expected);
    }

    void lineWithoutFileNameEndsInCommaBlank()
    {
        // A default context has no file name, so the line ends in ", ".
        const QMessageLogContext context;
        QCOMPARE(App::logLine(QtWarningMsg, context, "x", QDateTime(QDate(2020, 12, 31), QTime(9, 7))),
                 QString("31.12.20-09:07 Warning: x, "));
    }

    // The debug and warning messages each add one line, in order. qInfo adds none, which gives the
    // expected count of 2.
    void fileHandlerAppendsOneLinePerMessage()
    {
        // act
        App::setLogToFile();
        qDebug("first message");
        qWarning("second message");
        qInfo("an information");
        // Switching back before reading stops further writes to the file.
        App::setLogToConsole();
        // assert
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        const QRegularExpression debug("^\\d\\d\\.\\d\\d\\.\\d\\d-\\d\\d:\\d\\d Debug: first message, ");
        const QRegularExpression warning("^\\d\\d\\.\\d\\d\\.\\d\\d-\\d\\d:\\d\\d Warning: second message, ");
        QVERIFY2(debug.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
        QVERIFY2(warning.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    }

    // Installing the file handler again must not clear it, so "kept" stays the only line.
    void silentAndConsoleHandlersWriteNoFile()
    {
        App::setLogToFile();
        qWarning("kept");
        App::setLogToNowhere();
        qWarning("dropped by the silent handler");
        App::setLogToFile();
        App::setLogToConsole();
        qWarning("goes to the console only");

        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(" Warning: kept, "));
    }

    // The console handler writes what Qt's own would (QT_MESSAGE_PATTERN
    // applies), but never waits: on a full pipe nobody reads the messages
    // are lost and the program goes on.
    void consoleHandlerNeverWaits_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pattern"); // QT_MESSAGE_PATTERN, "" for none
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("with room") << "room" << 1 << "" << QByteArray("to the console\n");
        QTest::newRow("with a message pattern")
            << "room" << 1 << "%{type}: %{message}" << QByteArray("warning: to the console\n");
        // All 1000 warnings are lost on the full pipe, and the parent reads nothing from standard
        // error.
        QTest::newRow("full pipe nobody reads") << "full" << 1000 << "" << QByteArray();
    }

    void consoleHandlerNeverWaits()
    {
        QFETCH(QString, stream);
        QFETCH(int, count);
        QFETCH(QString, pattern);
        QFETCH(QByteArray, written);
        // arrange
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing the parent's settings keeps the output as the row expects. Logging rules could
        // otherwise silence the warnings.
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!pattern.isEmpty())
            environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), pattern);
        child.setProcessEnvironment(environment);

        // act: 20 s only tell a hang from a slow machine
        child.start(QCoreApplication::applicationFilePath(),
                    {"--console", QString::number(count), stream});
        const bool ended = child.waitForFinished(20000);
        // The hung child is killed and reaped so it does not outlive the test.
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }

        // assert
        QVERIFY2(ended, "the child waits on its standard error");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The only thing on standard output is the "done" line.
        QCOMPARE(child.readAllStandardOutput(), QByteArray("done\n"));
        QCOMPARE(child.readAllStandardError(), written);
    }

    void fatalMessageIsWrittenThenAborts()
    {
        QProcess child;
        // The child inherits the environment and home, so it writes to the same logPath.
        child.start(QCoreApplication::applicationFilePath(), {"--fatal"});
        QVERIFY(child.waitForFinished(30000));

        // The abort shows up as a crash exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(" Fatal: boom, "), qPrintable(lines.first()));
    }

    void messagesWithoutApplicationObjectAreDropped()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--no-app"});
        QVERIFY(child.waitForFinished(30000));

        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The child wrote the path in local 8-bit encoding through qPrintable, so it is decoded
        // the same way.
        const QString unguardedPath = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY(unguardedPath.endsWith("/protocol.log"));
        QVERIFY2(!QFile::exists(unguardedPath), qPrintable(unguardedPath));
        // No log exists at the named path either.
        QVERIFY(!QFile::exists(logPath()));
    }
};

// Renaming main turns the harness's main into glyphTestMain, so the main below can send child
// modes elsewhere first.
#define main glyphTestMain
GLYPH_APP_TEST_MAIN(TestLogHandlers, QMWidgets::App)
#undef main

int main(int argc, char *argv[])
{
    // "--fatal" and "--no-app" are accepted with any extra arguments.
    if (argc > 1 && (qstrcmp(argv[1], "--fatal") == 0 || qstrcmp(argv[1], "--no-app") == 0))
        return logChild(argv[1], argv);
    if (argc == 4 && qstrcmp(argv[1], "--console") == 0)
        return logChild(argv[1], argv);
    // Any other command line runs the ordinary test suite.
    return glyphTestMain(argc, argv);
}

#include "tst_loghandlers.moc"
