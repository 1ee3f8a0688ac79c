// zolt-helpdoc: turns the user guide (Markdown with pictures) into the help document F2 opens.
//   zolt-helpdoc GUIDE.md OUTPUT.pdf
// Pictures are looked up relative to the guide's folder. Runs without a display
// (QT_QPA_PLATFORM=offscreen); the build runs it so that the document always matches the guide.

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The page in layout units: the text is laid out at this resolution and scaled onto the PDF's.
constexpr qreal LayoutDpi = 96.0;
constexpr qreal FooterHeight = 28.0; // layout units kept free under the text for the page number
// The layout computes in 64ths of a unit; a page height on that grid puts its page breaks exactly
// where the pages are cut.
constexpr qreal LayoutGrid = 64.0;
// A line that reaches less than this over a page's edge lies on the page on the other side (a line
// the layout moved to the next page begins exactly at its top).
constexpr qreal PageEdge = 0.5;

int Fail(const QString& text) {
    std::fprintf(stderr, "zolt-helpdoc: %s\n", qPrintable(text));
    return 1;
}

// When the document was made: the sources' date when the build gives one (SOURCE_DATE_EPOCH, as
// reproducible builds do), else now. The same sources then make the same bytes.
QDateTime MadeAt() {
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    return ok ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC) : QDateTime::currentDateTimeUtc();
}

// The document's XMP metadata, written here rather than by the PDF writer, which would stamp it with
// the time of the run and a random document id. The id is made from the document's title and text.
QByteArray XmpMetadata(const QString& title, const QDateTime& made, const QByteArray& text) {
    const QString date = made.toString(Qt::ISODate);
    const QString id = QUuid::createUuidV5(QUuid(), text).toString(QUuid::WithoutBraces);
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
               "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
               "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n"
               "    xmp:CreatorTool=\"zolt-helpdoc\" xmp:CreateDate=\"%1\" xmp:ModifyDate=\"%1\"\n"
               "    xmp:MetadataDate=\"%1\" xmpMM:DocumentID=\"uuid:%2\">\n"
               "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt></dc:title>\n"
               "  </rdf:Description>\n"
               " </rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end='w'?>")
        .arg(date, id, title.toHtmlEscaped())
        .toUtf8();
}

// The PDF writer dates the document information with the time of the run; the date of made goes in
// its place. Only the digits change, so every offset in the file stays right.
bool SetCreationDate(const QString& path, const QDateTime& made) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    const QByteArray key = "/CreationDate (D:";
    const qsizetype at = bytes.indexOf(key);
    if (at < 0) return true;
    const QByteArray digits = made.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    bytes.replace(at + key.size(), digits.size(), digits);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Loads every picture the guide names, fits it to the text width and hands it to the document.
// Returns the names of pictures that could not be read.
QStringList LoadPictures(QTextDocument& doc, const QString& baseDir, qreal textWidth) {
    QStringList missing;
    struct Use {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Use> uses;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat())
                uses.push_back({f.position(), f.length(), f.charFormat().toImageFormat()});
        }
    for (Use& u : uses) {
        const QString name = u.format.name();
        const QImage image(QFileInfo(baseDir + '/' + name).absoluteFilePath());
        if (image.isNull()) {
            missing << name;
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const qreal width = std::min<qreal>(image.width(), textWidth);
        u.format.setWidth(width);
        u.format.setHeight(width * image.height() / image.width());
        QTextCursor c(&doc);
        c.setPosition(u.position);
        c.setPosition(u.position + u.length, QTextCursor::KeepAnchor);
        c.setCharFormat(u.format);
    }
    return missing;
}

// Headings in the window's navy; code blocks on a light grey ground.
void Style(QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        if (b.blockFormat().headingLevel() > 0) {
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setForeground(QColor(0x00, 0x00, 0x80));
            c.mergeCharFormat(f);
            QTextBlockFormat bf;
            bf.setTopMargin(b.blockFormat().headingLevel() == 1 ? 0 : 14);
            c.mergeBlockFormat(bf);
        } else if (b.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) {
            QTextBlockFormat bf;
            bf.setBackground(QColor(0xF0, 0xF0, 0xF0));
            bf.setNonBreakableLines(false); // a long command wraps rather than running off the page
            c.mergeBlockFormat(bf);
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setFontPointSize(9);
            c.mergeCharFormat(f);
        }
    }
}

// Lays the whole document out afresh and to its end. Qt lays a long document out lazily, a piece
// at a time, and a format change while that is unfinished leaves the layout short: the page count,
// and so the document written, ends early. Setting the page size starts the layout from the top;
// asking for the size runs it to the end.
void Relayout(QTextDocument& doc) {
    doc.setPageSize(doc.pageSize());
    doc.documentLayout()->documentSize();
}

// Where the first line of a block begins and its last line ends, in the laid out document.
struct LineSpan {
    qreal top = 0, bottom = 0;
};

LineSpan LinesOf(const QTextDocument& doc, const QTextBlock& b) {
    const QRectF rect = doc.documentLayout()->blockBoundingRect(b);
    const QTextLayout* layout = b.layout();
    if (!layout || layout->lineCount() == 0) return {rect.top(), rect.bottom()};
    // The rect's top is the block's own top; a line moved over a page break lies below it.
    const qreal origin = rect.top();
    const QTextLine first = layout->lineAt(0), last = layout->lineAt(layout->lineCount() - 1);
    return {origin + first.y(), origin + last.y() + last.height()};
}

// The page (0, 1, ...) that a line beginning at top or ending at bottom lies on.
int PageOfTop(qreal top, qreal pageHeight) {
    return int((top + PageEdge) / pageHeight);
}
int PageOfBottom(qreal bottom, qreal pageHeight) {
    return int((bottom - PageEdge) / pageHeight);
}

// A heading is never the last thing on a page: a heading whose following block begins on a later
// page starts a new page itself, and so goes over with that block. Each break moves everything
// below it, so the document is laid out again after every one; a heading that already begins its
// page is left where it is (a break there would only leave an empty page).
void KeepHeadingsWithNext(QTextDocument& doc, qreal pageHeight) {
    for (bool again = true; again;) {
        again = false;
        Relayout(doc);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextBlock next = b.next();
            if (b.blockFormat().headingLevel() == 0 || !next.isValid() || !b.previous().isValid()) continue;
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            const int page = PageOfTop(LinesOf(doc, b).top, pageHeight);
            if (PageOfTop(LinesOf(doc, next).top, pageHeight) == page) continue;
            if (PageOfBottom(LinesOf(doc, b.previous()).bottom, pageHeight) < page) continue;
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).mergeBlockFormat(f);
            again = true;
            break;
        }
    }
}

// Draws the part of the document that lies on one page. The painter is clipped to the page, but
// the layout is told a page a little shorter at both ends, so that a line that merely touches the
// page is left to the page it is on. Otherwise it would be written here as well: cut away and
// unseen, but still in the document's text, where a search finds it on the wrong page.
void DrawPage(QTextDocument& doc, QPainter& p, const QRectF& pageRect) {
    p.save();
    p.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageRect.adjusted(0, PageEdge, 0, -PageEdge);
    doc.documentLayout()->draw(&p, context);
    p.restore();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return Fail(QStringLiteral("usage: zolt-helpdoc GUIDE.md OUTPUT.pdf"));
    const QString guidePath = args[1], pdfPath = args[2];

    QFile guide(guidePath);
    if (!guide.open(QIODevice::ReadOnly)) return Fail(guidePath + ": " + guide.errorString());
    const QString markdown = QString::fromUtf8(guide.readAll());

    QPdfWriter writer(pdfPath);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 12), QPageLayout::Millimeter);
    const QString title = QStringLiteral("ZOLT Library user guide");
    const QDateTime made = MadeAt();
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("zolt-helpdoc"));
    writer.setDocumentXmpMetadata(XmpMetadata(title, made, markdown.toUtf8()));

    const qreal scale = writer.resolution() / LayoutDpi;
    const qreal pageHeight = std::floor((writer.height() / scale - FooterHeight) * LayoutGrid) / LayoutGrid;
    const QSizeF page(writer.width() / scale, pageHeight);

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setDocumentMargin(0);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    Style(doc);
    const QStringList missing = LoadPictures(doc, QFileInfo(guidePath).absolutePath(), page.width());
    if (!missing.isEmpty())
        return Fail(QStringLiteral("cannot read the pictures ") + missing.join(QStringLiteral(", ")));
    doc.setPageSize(page);
    KeepHeadingsWithNext(doc, page.height());

    QPainter p;
    if (!p.begin(&writer)) return Fail(pdfPath + QStringLiteral(": cannot be written"));
    QFont footer(QStringLiteral("DejaVu Sans"));
    footer.setPixelSize(11); // layout units, like the text: about 8 points on paper
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        p.save();
        p.scale(scale, scale);
        p.translate(0, -i * page.height());
        DrawPage(doc, p, QRectF(0, i * page.height(), page.width(), page.height()));
        p.restore();
        p.save();
        p.scale(scale, scale);
        p.setFont(footer);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(
            QRectF(0, page.height(), page.width(), FooterHeight), Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("ZOLT Library user guide " ZOLT_VERSION "  -  %1 / %2").arg(i + 1).arg(pages));
        p.restore();
    }
    if (!p.end() || !SetCreationDate(pdfPath, made))
        return Fail(pdfPath + QStringLiteral(": cannot be written"));
    return 0;
}
