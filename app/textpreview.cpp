/*
 * Turns the cache's base64 text of the current picture into one of five text forms and shows it in
 * an editable box. refresh takes the format word and the size at once and asks the cache for the
 * text, which is laid out in the editor when it arrives. A text already made for the same pixmap
 * and format is kept, so edits survive tab switches. Copy, Save and Show are asked of the export
 * desk. The desk either calls exportShown to export the editor's text, or exportMade with bytes it
 * made. These end in the clipboard, a saved file, or a page file handed to the browser.
 */
#include "textpreview.h"

#include "app.h"
#include "encodedimagecache.h"
#include "exportdesk.h"
#include "filedialog.h"
#include "formatbytesize.h"
#include "longtextedit.h"
#include "mmessagebox.h"
#include "safefilewriter.h"
#include "stylehelpers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

// With textMade false, the first refresh always asks the cache, whatever the key.
TextPreview::TextPreview(QWidget *parent)
    : Preview(parent),
      form(Html),
      textMade(false),
      textPixmapKey(0),
      pendingText(0)
{
    // The application clipboard, used both for Copy from the editor and for bytes the desk made.
    clipboard = QGuiApplication::clipboard();

    editor = new LongTextEdit;
    sizeLabel = new QLabel;

    // Each button has its own mnemonic: Alt+H shows, Alt+S saves, Alt+C copies.
    showButton = new QPushButton(tr("S&how"));
    saveButton = new QPushButton(tr("&Save"));
    copyButton = new QPushButton(tr("&Copy"));

    QMWidgets::setNameAndToolTip(saveButton, QStringLiteral("SaveButton"), tr("Save As"));
    QMWidgets::setNameAndToolTip(copyButton, QStringLiteral("CopyButton"), tr("Copy To Clipboard"));
    QMWidgets::setNameAndToolTip(showButton, QStringLiteral("ShowButton"),
                                 tr("Show in Web Browser"));
    showButton->setFlat(true);
    saveButton->setFlat(true);
    copyButton->setFlat(true);

    connect(showButton, SIGNAL(clicked()), this, SLOT(slotShowInWebBrowser()));
    connect(saveButton, SIGNAL(clicked()), this, SLOT(slotSave()));
    connect(copyButton, SIGNAL(clicked()), this, SLOT(slotClipboard()));
    // No picture yet: nothing to export.
    for (QPushButton *button : {showButton, copyButton, saveButton})
        button->setEnabled(false);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setMargin(2);
    buttonRow->addWidget(showButton);
    buttonRow->addWidget(copyButton);
    buttonRow->addWidget(saveButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(sizeLabel);

    auto *mainLayout = new QVBoxLayout;
    mainLayout->setMargin(3);
    mainLayout->setSpacing(3);
    mainLayout->addWidget(editor);
    mainLayout->addLayout(buttonRow);
    setLayout(mainLayout);
}

TextPreview::~TextPreview() = default;

void TextPreview::setType(int type)
{
    form = type;
    // Only Html and Css keep Show; slotShowInWebBrowser refuses the other forms too.
    if (type == Xml || type == Xhtml || type == Base64)
        showButton->hide();
}

bool TextPreview::templateAround(int type, const QString &formatWord, int width, int height,
                                 QString *head, QString *tail)
{
    head->clear();
    tail->clear();
    // Base64 keeps head and tail empty, so its text is the bare base64.
    if (type == Base64)
        return true;
    // Example: the format word "png" gives "data:image/png;base64,", and the Html text becomes
    // <HTML><BODY><img src="data:image/png;base64,…"/></BODY></HTML>.
    const QString uri = QLatin1String("data:image/") + formatWord + QLatin1String(";base64,");
    switch (type) {
    case Html:
        *head = QLatin1String("<HTML><BODY><img src=\"") + uri;
        *tail = QStringLiteral("\"/></BODY></HTML>");
        return true;
    // Only the Css form uses the size: a 40 by 30 picture gives width:40px and height:30px on
    // div.image.
    case Css:
        *head = QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<style type=\"text/css\">\n"
                              "div.image {\n\twidth:")
                + QString::number(width) + QLatin1String("px;\n\theight:") + QString::number(height)
                + QLatin1String("px;\n\tbackground-image: url('") + uri;
        *tail = QStringLiteral("');\n}\n</style>\n</head>\n<body>\n"
                               "<div class=\"image\"></div>\n</body>\n</html>");
        return true;
    case Xml:
        *head = QLatin1String("<image>\n<title>An Image</title>\n<url>") + uri;
        *tail = QStringLiteral("</url></image>");
        return true;
    case Xhtml:
        *head = QLatin1String("<img src=\"") + uri;
        *tail = QStringLiteral("\"/>");
        return true;
    default:
        // Unknown forms return false, with head and tail already cleared above.
        return false;
    }
}

QString TextPreview::buildText(int type, const QString &formatWord, const QString &base64,
                               int width, int height)
{
    QString head;
    QString tail;
    // An unknown form gives an empty string, not the bare base64.
    if (!templateAround(type, formatWord, width, height, &head, &tail))
        return QString();
    return head + base64 + tail;
}

void TextPreview::refresh(const QPixmap &pixmap)
{
    // While the desk's values are changing, only the flag is set; buttons and text stay as they
    // were until valuesSettled calls refresh again.
    if (exportDesk()->values() == ExportDesk::Changing) {
        refreshDeferred = true;
        return;
    }
    refreshDeferred = false;
    // The same rule as the picture view's Save: no picture, nothing to export.
    for (QPushButton *button : {showButton, copyButton, saveButton})
        button->setEnabled(!pixmap.isNull());
    // Only a new picture or format replaces a text that is shown; a tab
    // switch keeps the user's edits.
    if (textMade && pendingText == 0 && pixmap.cacheKey() == textPixmapKey
        && formatSpec() == textFormatSpec)
        return;
    textMade = true;
    textPixmapKey = pixmap.cacheKey();
    textFormatSpec = formatSpec();

    EncodedImageCache *cache = encodedImageCache().get();
    // The older ticket is cancelled first, so only the newest request fills the editor; ticket 0
    // stands for none.
    cache->cancel(pendingText);
    pendingText = 0;
    // Everything the text depends on is taken now; the bytes may come later.
    const int type = form;
    const QString spec = formatSpec();
    // The format name, lower-cased, becomes the subtype in the data URI.
    const QString formatWord = EncodedImageCache::formatName(spec).toLower();
    const int width = pixmap.width();
    const int height = pixmap.height();
    pendingText = cache->requestText(
        pixmap, spec, this,
        [this, type, formatWord, width, height](const QByteArray &, const QByteArray &base64) {
            // Cleared before the text is shown, so that showsExportOf and isTextPending see the
            // new text as the one shown.
            pendingText = 0;
            showText(type, formatWord, base64, width, height);
        });
    // A zero ticket means the callback already ran and showText set the size; otherwise the label
    // reads Preparing until the text comes.
    if (pendingText != 0)
        sizeLabel->setText(tr("Preparing\u2026"));
}

bool TextPreview::isTextPending() const
{
    // Also true while the values change, because the stored pixmap may then differ from the text
    // shown.
    return pendingText != 0 || exportDesk()->values() == ExportDesk::Changing;
}

void TextPreview::expectText()
{
    exportDesk()->valuesChanging();
}

void TextPreview::settleText()
{
    exportDesk()->valuesSettled();
}

void TextPreview::valuesSettled()
{
    // A hidden view redraws when shown, unless its format changed meanwhile.
    if (refreshDeferred && (isVisible() || formatSpec() != textFormatSpec))
        refresh(pixmap());
}

QString TextPreview::saveTitle() const
{
    return tr("Save As");
}

bool TextPreview::showsExportOf(const QPixmap &pixmap, const QString &formatSpec) const
{
    // Same test as the early return in refresh: the text shown is the export of this pixmap and
    // format only when no newer text is pending.
    return textMade && pendingText == 0 && pixmap.cacheKey() == textPixmapKey
        && formatSpec == textFormatSpec;
}

void TextPreview::exportShown(int kind, const QString &fileName)
{
    // Any kind other than Copy and Show is taken as a Save of fileName.
    switch (kind) {
    case ExportDesk::Copy:
        copyNow();
        break;
    case ExportDesk::Show:
        showNow();
        break;
    default:
        saveNow(fileName);
        break;
    }
}

void TextPreview::exportMade(int kind, const QByteArray &bytes)
{
    // Bytes made by the desk are read as Latin-1 for the clipboard; a Show's bytes are written
    // unchanged as the page.
    if (kind == ExportDesk::Copy)
        clipboard->setText(QString::fromLatin1(bytes), QClipboard::Clipboard);
    else if (kind == ExportDesk::Show)
        showPage(bytes);
}

// The base64 text stays the cache's Latin-1 bytes, shared by every view; the
// editor adds this form's head and tail around it.
void TextPreview::showText(int type, const QString &formatWord, const QByteArray &base64,
                           int width, int height)
{
    QString head;
    QString tail;
    if (templateAround(type, formatWord, width, height, &head, &tail))
        editor->setPlainText(head, base64, tail);
    else
        editor->setPlainText(QString());
    // textLength counts the editor's whole text, head and tail included.
    sizeLabel->setText(tr("Size: ") + formatByteSize(editor->textLength()));
}

QByteArray TextPreview::savedTextBytes(const QString &text)
{
    for (const QChar c : text) {
        // One character above 0xFF turns the whole text to UTF-8; otherwise there is one byte per
        // character, so é (0xE9) stays one byte.
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    }
    return text.toLatin1();
}

QByteArray TextPreview::previewPageBytes(const QString &text)
{
    for (const QChar c : text) {
        // The cut is lower than in savedTextBytes: a text with é (0xE9) saves as Latin-1 but
        // becomes UTF-8 with a byte-order mark as a page.
        if (c.unicode() > 0x7F)
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    return text.toLatin1();
}

// The saved-text bytes of the editor's text; a Latin-1 text (the generated
// ones) is taken from the editor without a UTF-16 copy.
QByteArray TextPreview::editorSavedBytes() const
{
    bool fits = false;
    const QByteArray latin1 = editor->toLatin1(&fits);
    // A text that does not fit Latin-1 is copied out in full and converted by savedTextBytes.
    return fits ? latin1 : savedTextBytes(editor->toPlainText());
}

bool TextPreview::writeToFile(const QString &path, QString *error)
{
    return SafeFileWriter::write(path, editorSavedBytes(), error);
}

void TextPreview::slotShowInWebBrowser()
{
    if (form != Html && form != Css)
        return;
    exportDesk()->ask(this, ExportDesk::Show);
}

void TextPreview::showNow()
{
    // Bytes all below 0x80 are a plain ASCII text, which a page takes as is.
    QByteArray bytes = editorSavedBytes();
    // Any byte above 0x7F means the text is not plain ASCII; the page bytes are then rebuilt from
    // the editor text by previewPageBytes.
    if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) > 0x7F; }))
        bytes = previewPageBytes(editor->toPlainText());
    showPage(bytes);
}

void TextPreview::showPage(const QByteArray &bytes)
{
    // Each form writes one fixed file name in the work directory, so every Show overwrites that
    // form's previous page.
    const QString path = QMWidgets::App::workDirectory(true)
                         + QLatin1String(form == Html ? "htmlPreview.html" : "cssPreview.html");
    QString error;
    if (!SafeFileWriter::write(path, bytes, &error)) {
        QMWidgets::MMessageBox::warning(this, tr("Show in Web Browser"), error, QMessageBox::Ok);
        return;
    }
    // The callback holds a QPointer rather than this, so a view destroyed before it runs gives the
    // warning a null parent.
    const QPointer<TextPreview> view(this);
    const bool started = QMWidgets::App::openUrlWatched(
        QUrl::fromLocalFile(path), tr("web browser"), this, [view, path](const QString &cause) {
            QMWidgets::MMessageBox::warning(
                view, tr("Show in Web Browser"),
                tr("\"%1\" was written, but it could not be opened: %2.")
                    .arg(QDir::toNativeSeparators(path), cause),
                QMessageBox::Ok);
        });
    // Here no program could be started at all; an opener that starts and then fails is reported by
    // the callback above.
    if (!started) {
        QMWidgets::MMessageBox::warning(
            this, tr("Show in Web Browser"),
            tr("\"%1\" was written, but no program could be started to open it: this system "
               "has no opener for web pages (xdg-open) or no web browser.")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok);
    }
}

void TextPreview::slotSave()
{
    const QString fileName = QMWidgets::FileDialog::getSaveFileName(
        this, tr("Save As"), QMWidgets::App::documentsDirectory(true), QString(), nullptr,
        QFileDialog::Options());
    // An empty name is a cancelled dialog; nothing is asked of the desk.
    if (fileName.isEmpty())
        return;
    exportDesk()->ask(this, ExportDesk::Save, fileName);
}

void TextPreview::saveNow(const QString &fileName)
{
    // The result is not used: a failure was already reported by the warning.
    saveOrWarn(this, fileName, editorSavedBytes(), tr("Save As"));
}

void TextPreview::slotClipboard()
{
    exportDesk()->ask(this, ExportDesk::Copy);
}

void TextPreview::copyNow()
{
    // Copies the editor's whole text, edits included, not only a selection.
    clipboard->setText(editor->toPlainText(), QClipboard::Clipboard);
    editor->selectAll();
}
