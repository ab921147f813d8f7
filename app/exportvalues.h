#pragma once

#include <QString>
#include <QtGlobal>

// What the user has set at one moment: which picture (numbered as files are
// read and pictures set, each number given once), the scale, the brightness,
// the contrast and the format string. An export is bound to one such set.
struct ExportValues
{
    quint64 picture = 0;
    int brightness = 0;
    int contrast = 0;
    int percent = 100;
    QString formatSpec = QStringLiteral("PNG");

    // True when both give the same pixmap: everything but the format string.
    bool samePixmap(const ExportValues &other) const
    {
        return picture == other.picture && brightness == other.brightness
            && contrast == other.contrast && percent == other.percent;
    }
    bool operator==(const ExportValues &other) const
    {
        return samePixmap(other) && formatSpec == other.formatSpec;
    }

    // A number for a new picture; GUI thread only.
    static quint64 newPicture()
    {
        static quint64 last = 0;
        return ++last;
    }
};
