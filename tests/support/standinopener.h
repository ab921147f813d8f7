#pragma once

#include "os.h"
#include "urlrecorder.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Puts a stand-in "xdg-open" first on PATH for one scope: a shell script
// that ends at once with the given exit status, or, given a signal, dies of
// that signal. PATH is restored on leaving.
class StandInOpener
{
public:
    explicit StandInOpener(int exitStatus, int killedBy = 0)
        : m_oldPath(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\n");
        if (killedBy != 0)
            script.write("kill -" + QByteArray::number(killedBy) + " $$\n");
        script.write("exit " + QByteArray::number(exitStatus) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StandInOpener() { qputenv("PATH", m_oldPath); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// For one scope, links and files handed to the desktop do not open. With an
// exit status of 0 or more (or a signal) the link opener is a StandInOpener
// that fails so; with a negative one there is no link opener and the
// desktop services have no handler for the given schemes, so no program
// starts. On leaving, no link opener is set and the URL recorder takes its
// schemes again.
class FailingOpener
{
public:
    FailingOpener(int exitStatus, int killedBy, const QStringList &schemes)
    {
        if (exitStatus >= 0) {
            m_standIn = std::make_unique<StandInOpener>(exitStatus, killedBy);
            Os::setLinkOpener(QStringLiteral("xdg-open"));
            return;
        }
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    ~FailingOpener()
    {
        Os::setLinkOpener(QString());
        UrlRecorder::instance()->install();
    }

private:
    std::unique_ptr<StandInOpener> m_standIn;
};
