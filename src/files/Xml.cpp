#include "files/Xml.h"

#include "files/FileAccess.h"
#include "files/Texts.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <array>

namespace zolt {

const XmlElement* XmlElement::firstNamed(const QString& childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

namespace {

bool AllowedInXml(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void AppendEscaped(QString& out, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        default:
            if (AllowedInXml(c)) out += QString::fromUcs4(&c, 1);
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
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// An element open inside the value being read (the value's own element first). Texts are kept as
// UTF-8 while they are read: a long value then costs about its size in the file, not twice that.
struct ValueLevel {
    std::string direct; // its own text so far, while it has no child element
    // Where whitespace-only pieces of direct lie, [begin, end): dropped should a child element follow.
    // A value's text is nearly always one piece that is not blank, and then nothing is kept here.
    std::vector<std::pair<size_t, size_t>> blanks;
    bool hasChild = false;
    // direct without its whitespace-only pieces.
    void appendNonBlankTo(std::string& to) const {
        size_t at = 0;
        for (const auto& [begin, end] : blanks) {
            to.append(direct, at, begin - at);
            at = end;
        }
        to.append(direct, at, std::string::npos);
    }
};

void AppendUtf8(std::string& to, QStringView text) {
    // Nearly every text of a session file is ASCII: its characters are its bytes. Both loops are
    // plain enough for the compiler to do many characters at a time.
    const char16_t* in = text.utf16();
    const size_t n = size_t(text.size());
    char16_t high = 0;
    for (size_t i = 0; i < n; ++i)
        high |= in[i];
    if (high >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        to.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const size_t at = to.size();
    to.resize(at + n);
    char* out = to.data() + at;
    for (size_t i = 0; i < n; ++i)
        out[i] = char(in[i]);
}

// The names of a file's elements repeat (every preset's lines have the same names): a name met
// again is shared, not made again. A slot per name, picked by its length and end letters.
class NameCache {
public:
    QString get(QStringView name) {
        if (name.isEmpty()) return QString();
        QString& slot =
            m_slots[(size_t(name.size()) * 7 + name.front().unicode() * 3 + name.back().unicode()) %
                    m_slots.size()];
        if (slot != name) slot = name.toString();
        return slot;
    }

private:
    std::array<QString, 64> m_slots;
};

XmlReadResult Read(QXmlStreamReader& reader, const XmlFilter& filter) {
    XmlReadResult result;
    std::vector<XmlElement> tree;   // the elements kept with their children that are open now, root first
    XmlElement value;               // the value being read, while levels is not empty
    bool valueUtf8 = false;         // it is kept as UTF-8
    std::string valueText;          // its text content so far
    std::vector<ValueLevel> levels; // the elements open inside it
    int skipping = 0;               // the depth inside a skipped element
    NameCache names;
    auto fail = [&](const QString& why) {
        result.root.reset();
        result.error = why;
        result.line = reader.lineNumber();
        result.column = reader.columnNumber();
        return result;
    };
    auto keep = [&](XmlElement&& done) {
        if (tree.empty())
            result.root = std::move(done);
        else
            tree.back().children.push_back(std::move(done));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (int(tree.size() + levels.size()) + skipping >= MaxXmlDepth) return fail(filetexts::TooDeep);
            if (skipping > 0) {
                ++skipping;
                break;
            }
            if (!levels.empty()) {
                ValueLevel& l = levels.back();
                if (!l.hasChild) {
                    // Now the element has children: its blank text between them carries no meaning.
                    l.hasChild = true;
                    l.appendNonBlankTo(valueText);
                    l.direct.clear();
                    l.blanks.clear();
                }
                levels.emplace_back();
                break;
            }
            const XmlKeep how =
                filter ? filter(tree.empty() ? nullptr : &tree.back(), int(tree.size()), reader.name())
                       : XmlKeep::Tree;
            if (how == XmlKeep::Skip) {
                skipping = 1;
            } else if (how == XmlKeep::Value || how == XmlKeep::Utf8Value) {
                value = XmlElement(names.get(reader.name()));
                valueUtf8 = how == XmlKeep::Utf8Value;
                valueText.clear();
                levels.emplace_back();
            } else {
                tree.emplace_back(names.get(reader.name()));
                tree.back().children.reserve(16);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (skipping == 0 && !levels.empty()) {
                const QStringView text = reader.text();
                const bool blank = !reader.isCDATA() && IsXmlWhitespace(text);
                ValueLevel& l = levels.back();
                if (!l.hasChild) {
                    const size_t begin = l.direct.size();
                    AppendUtf8(l.direct, text);
                    if (blank) l.blanks.emplace_back(begin, l.direct.size());
                } else if (!blank) {
                    AppendUtf8(valueText, text);
                }
            }
            break;
        case QXmlStreamReader::DTD:
            // Refused before any entity it declares is expanded or looked up.
            return fail(filetexts::HasDocumentType);
        case QXmlStreamReader::EntityReference:
            return fail(filetexts::UnknownEntity);
        case QXmlStreamReader::EndElement:
            if (skipping > 0) {
                --skipping;
            } else if (!levels.empty()) {
                ValueLevel& l = levels.back();
                if (!l.hasChild) {
                    if (valueText.empty())
                        valueText = std::move(l.direct);
                    else
                        valueText += l.direct;
                }
                levels.pop_back();
                if (levels.empty()) {
                    if (valueUtf8)
                        value.utf8 = std::move(valueText);
                    else
                        value.text = QString::fromStdString(valueText);
                    valueText = std::string();
                    keep(std::move(value));
                }
            } else if (!tree.empty()) {
                XmlElement done = std::move(tree.back());
                tree.pop_back();
                keep(std::move(done));
            }
            break;
        default:
            break;
        }
    }
    // The reader's own words name its grammar ("Premature end of document"): the user hears what
    // that means for the file.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        fail(filetexts::EndsEarly);
        result.endsEarly = true;
        return result;
    }
    if (reader.hasError()) return fail(filetexts::NotWellFormed);
    if (!result.root) return fail(QStringLiteral("the document has no root element"));
    return result;
}

} // namespace

QString XmlReadResult::where() const {
    // The column of the end of a file says nothing to its reader.
    if (endsEarly) return error + " at line " + QString::number(line);
    return error + " at line " + QString::number(line) + ", column " + QString::number(column);
}

QByteArray WriteXml(const XmlElement& root) {
    QString out = filetexts::XmlDeclaration + "\r\n";
    WriteElement(out, root, 0);
    return out.toUtf8();
}

XmlKeep KeepRootAndValues(const XmlElement*, int depth, QStringView) {
    return depth == 0 ? XmlKeep::Tree : XmlKeep::Value;
}

XmlReadResult ReadXml(QIODevice& device, const XmlFilter& filter) {
    QXmlStreamReader reader(&device);
    return Read(reader, filter);
}

XmlReadResult ReadXml(const QByteArray& bytes, const XmlFilter& filter) {
    // Through a device the reader decodes the text a block at a time; given the bytes themselves it
    // would decode all of them into one string first (twice the file's size, held to the end).
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    return Read(reader, filter);
}

} // namespace zolt

namespace zolt {

std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    if (auto problem = OutputProblem(path)) return problem;
    const ReplaceOutcome out = ReplaceFile(WriteThrough(path), bytes);
    if (out.status != ReplaceOutcome::Replaced) return out.error;
    return std::nullopt;
}

} // namespace zolt
