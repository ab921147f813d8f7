#pragma once

#include "testenvironment.h"

#include <QApplication>
#include <QtTest>

// The folder of the test's data files when the environment names none (a
// test program run directly rather than by ctest).
inline void useDefaultTestData()
{
#ifdef GLYPH_TEST_DATA_DIR
    if (qEnvironmentVariableIsEmpty("GLYPH_TEST_DATA"))
        qputenv("GLYPH_TEST_DATA", GLYPH_TEST_DATA_DIR);
#endif
}

// A QtTest main that runs in a temporary home with the URL recorder installed.
// GLYPH_TEST_MAIN uses a plain QApplication; GLYPH_APP_TEST_MAIN builds the
// given application class with the program's organisation and application names.
#define GLYPH_TEST_MAIN(TestObject)                                                    \
    int main(int argc, char *argv[])                                                   \
    {                                                                                  \
        TestEnvironment::prepare();                                                    \
        useDefaultTestData();                                                          \
        QApplication app(argc, argv);                                                  \
        TestEnvironment::installUrlRecorder();                                         \
        TestObject tc;                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                     \
        return QTest::qExec(&tc, argc, argv);                                          \
    }

#define GLYPH_APP_TEST_MAIN(TestObject, AppClass)                                      \
    int main(int argc, char *argv[])                                                   \
    {                                                                                  \
        TestEnvironment::prepare();                                                    \
        useDefaultTestData();                                                          \
        AppClass app(argc, argv, QStringLiteral("Quillar"), QStringLiteral("Glyphcraft")); \
        TestEnvironment::installUrlRecorder();                                         \
        int result = 0;                                                                \
        {                                                                              \
            TestObject tc;                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                 \
            result = QTest::qExec(&tc, argc, argv);                                    \
        }                                                                              \
        return result;                                                                 \
    }
