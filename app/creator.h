#pragma once

#include "exportvalues.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class CreatorDropArea;
class CreatorEffects;

// The left column: the "Original" caption, the drop area and the effects form.
// Loads each file the drop area reports and passes the form's pixmap, format
// string and real-preview requests on. textsComing comes as soon as a value,
// the format or the picture starts to change (a file dropped or opened is
// still being read, a value is still being processed), textsSettled once the
// last pixmap sent is the one for what the user set last, or the file was
// refused and the picture stays.
class Creator : public QWidget
{
    Q_OBJECT
public:
    explicit Creator(QWidget *parent = nullptr);
    ~Creator() override;

    // What is set now: the picture (the newest file while one is being read)
    // and the form's values.
    ExportValues currentValues() const;
    // The values of the last pixmap sent.
    ExportValues pixmapValues() const;
    // True when the pixmap of the values is still to be sent.
    bool isMaking(const ExportValues &values) const;
    // The number of the picture the form has, and that picture (null for any
    // other number).
    quint64 formPicture() const;
    QImage pictureOf(quint64 picture) const;
    // True while the file of that number is being read or waits to be.
    bool isReadingPicture(quint64 picture) const;

signals:
    void pixmapChanged(const QPixmap &pixmap);
    void formatChanged(const QString &format);
    void realPreview();
    void textsComing();
    void textsSettled();
    // A file was read (taken or passed over); the reading ended.
    void pictureRead(quint64 picture, const QImage &image);
    void readingEnded();

public slots:
    void slotDropped(bool);

private slots:
    void slotFormRealPreview();
    void slotRefused();

private:
    CreatorDropArea *dropArea;
    CreatorEffects *effects;
    QLabel *caption;
};
