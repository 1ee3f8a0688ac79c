#include "files/Xml.h"

#include "files/FileAccess.h"
#include "files/Texts.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace zolt {

const XmlElement* XmlElement::firstNamed(const QString& childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

namespace {

bool AllowedInXml(char32_t c) {
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void AppendEscaped(QString& out, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        default:
            if (AllowedInXml(c))
                out += QString::fromUcs4(&c, 1);
        }
    }
}

void WriteElement(QString& out, const XmlElement& e, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    if (e.children.empty()) {
        out += indent + '<' + e.name + '>';
        AppendEscaped(out, e.text);
        out += "</" + e.name + ">\r\n";
        return;
    }
    out += indent + '<' + e.name + ">\r\n";
    for (const XmlElement& c : e.children)
        WriteElement(out, c, depth + 1);
    out += indent + "</" + e.name + ">\r\n";
}

bool IsXmlWhitespace(QStringView s) {
    for (QChar c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

struct Open {
    XmlElement element;
    QString direct;  // every piece of its own text, for a leaf
    QString content; // non-blank own text and the children's text, in order, for an element with children
};

XmlReadResult Read(QXmlStreamReader& reader) {
    XmlReadResult result;
    std::vector<Open> stack;
    auto fail = [&](const QString& why) {
        result.root.reset();
        result.error = why;
        result.line = reader.lineNumber();
        result.column = reader.columnNumber();
        return result;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (int(stack.size()) >= MaxXmlDepth)
                return fail(filetexts::TooDeep);
            stack.push_back(Open{XmlElement(reader.name().toString()), {}, {}});
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                const QStringView text = reader.text();
                stack.back().direct += text;
                if (reader.isCDATA() || !IsXmlWhitespace(text))
                    stack.back().content += text;
            }
            break;
        case QXmlStreamReader::EntityReference:
            return fail(filetexts::UnknownEntity);
        case QXmlStreamReader::EndElement: {
            Open done = std::move(stack.back());
            stack.pop_back();
            done.element.text = done.element.children.empty() ? done.direct : done.content;
            if (stack.empty()) {
                result.root = std::move(done.element);
            } else {
                stack.back().content += done.element.text;
                stack.back().element.children.push_back(std::move(done.element));
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    if (!result.root)
        return fail(QStringLiteral("the document has no root element"));
    return result;
}

} // namespace

QByteArray WriteXml(const XmlElement& root) {
    QString out = filetexts::XmlDeclaration + "\r\n";
    WriteElement(out, root, 0);
    return out.toUtf8();
}

XmlReadResult ReadXml(QIODevice& device) {
    QXmlStreamReader reader(&device);
    return Read(reader);
}

XmlReadResult ReadXml(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    return Read(reader);
}

} // namespace zolt

namespace zolt {

std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    if (auto problem = OutputProblem(path))
        return problem;
    const ReplaceOutcome out = ReplaceFile(WriteThrough(path), bytes);
    if (out.status != ReplaceOutcome::Replaced)
        return out.error;
    return std::nullopt;
}

} // namespace zolt
