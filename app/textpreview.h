#pragma once

#include "preview.h"

#include <QPixmap>

class QClipboard;
class QLabel;
class LongTextEdit;
class QPushButton;

// One text view of the current image: the encoded bytes in base64, placed as
// a data URI into a fixed template (HTML page, CSS page, XML element, img tag
// or the bare base64 text), in an editable box with Copy, Save and, for the
// two pages, Show in the web browser. The three buttons are offered only
// while there is a picture (none loaded, or scaled to an empty size, gives
// nothing to export).
class TextPreview : public Preview
{
    Q_OBJECT
public:
    enum Type { Html = 0, Base64 = 1, Css = 2, Xml = 3, Xhtml = 4 };

    explicit TextPreview(QWidget *parent = nullptr);
    ~TextPreview() override;

    // Sets the form once after construction; XML, XHTML and BASE64 hide Show.
    void setType(int type);
    int type() const { return form; }

    // Writes the editor's current text to the path as a saved text. Returns
    // false on any failure; an existing file then stays as it was, and error
    // (when given) receives a sentence for the user.
    bool writeToFile(const QString &path, QString *error = nullptr);

    // True while a newer text is on its way: the values are changing, or the
    // text was asked of the cache. Copy, Save and Show are bound when clicked
    // (see ExportDesk): to the text shown, edits included, when it is the text
    // of what is set, else to the text of what is set, made for them.
    bool isTextPending() const;

    // The values are changing: until settleText(), new pixmaps and format
    // strings are stored but redraw nothing (the view's desk holds the state,
    // for every view that shares it).
    void expectText();
    // The stored pixmap and format string are the ones that count: a visible
    // view redraws from them, a hidden one too when its format changed.
    void settleText();

    // The text of a form for the given encoded bytes and picture size; the
    // format word is the lower-cased format name. Unknown forms give "".
    static QString buildText(int type, const QString &formatWord, const QString &base64,
                             int width, int height);
    // The parts of that text before and after the base64 text; false (both
    // empty) for unknown forms, whose text is empty.
    static bool templateAround(int type, const QString &formatWord, int width, int height,
                               QString *head, QString *tail);

    // Byte form of a saved text: Latin-1 when every character fits, else
    // UTF-8 without byte-order mark.
    static QByteArray savedTextBytes(const QString &text);
    // Byte form of a browser preview page: plain ASCII as is, anything else
    // as UTF-8 behind a UTF-8 byte-order mark.
    static QByteArray previewPageBytes(const QString &text);

    int exportForm() const override { return form; }
    QString saveTitle() const override;
    bool showsExportOf(const QPixmap &pixmap, const QString &formatSpec) const override;
    void exportShown(int kind, const QString &fileName) override;
    void exportMade(int kind, const QByteArray &bytes) override;
    void valuesSettled() override;

protected:
    // Rebuilds the text from the pixmap and the stored format string,
    // replacing any edits: at once when the encoded bytes are known, else when
    // they arrive from the cache (a later refresh supersedes this one). A text
    // already shown for this very pixmap and format string is kept as it is,
    // edits included: showing the view again changes nothing.
    void refresh(const QPixmap &pixmap) override;

public slots:
    void slotShowInWebBrowser();
    void slotSave();
    void slotClipboard();

private:
    void showText(int type, const QString &formatWord, const QByteArray &base64, int width,
                  int height);
    QByteArray editorSavedBytes() const;
    void copyNow();
    void saveNow(const QString &fileName);
    void showNow();
    // Writes the page and hands it to the browser.
    void showPage(const QByteArray &bytes);

    int form;
    QLabel *sizeLabel;
    LongTextEdit *editor;
    QPushButton *showButton;
    QPushButton *copyButton;
    QPushButton *saveButton;
    bool textMade;             // a text was asked for at least once
    qint64 textPixmapKey;      // cache key of the pixmap of the last text asked for
    QString textFormatSpec;    // and its format string
    QClipboard *clipboard;
    quint64 pendingText;  // the cache's ticket of the text on its way, 0 if none
    bool refreshDeferred = false;  // a redraw was asked for while the values changed
};
