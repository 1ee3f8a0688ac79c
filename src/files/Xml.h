#pragma once
// The small XML dialect of the session and configuration files: elements and text, no attributes.
// The writer produces the files' exact layout; the reader gives an element tree whose children are
// taken by position or found by name.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

namespace zolt {

struct XmlElement {
    QString name;
    // Writing: the value of a leaf (an element without children).
    // Reading, for an element kept as a value: its text content, that is all text inside it in document
    // order; whitespace-only text between child elements is dropped, the text of a leaf is kept as it
    // stands. An element kept with its children has no text.
    QString text;
    // Reading, for an element kept as a Utf8Value: the same text content, as UTF-8 (in place of text).
    std::string utf8;
    std::vector<XmlElement> children;

    XmlElement() = default;
    XmlElement(QString n, QString t = {}) : name(std::move(n)), text(std::move(t)) {}

    XmlElement& add(XmlElement child) {
        children.push_back(std::move(child));
        return children.back();
    }
    // The child at 0-based position pos, or nullptr when the element has fewer children.
    const XmlElement* child(size_t pos) const { return pos < children.size() ? &children[pos] : nullptr; }
    // The first child with this name, or nullptr.
    const XmlElement* firstNamed(const QString& childName) const;
};

// The declaration line, then one element per line indented by two spaces per level, CR LF line ends.
// A leaf is written on one line, an empty value as a start tag directly followed by its end tag.
// "<", ">" and "&" are escaped; CR and LF inside a value as character references so that the value
// survives a round trip and stays on its line; characters XML cannot carry at all are left out.
QByteArray WriteXml(const XmlElement& root);
// Replaces path with bytes through a temporary file, so a failed write never leaves half a file
// behind; a link to a regular file is written through, a folder or other non-regular file refused.
// Returns the error text, or nothing on success.
std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes);

struct XmlReadResult {
    std::optional<XmlElement> root; // empty when the text is not well-formed
    QString error;                  // the reason, when root is empty
    qint64 line = 0, column = 0;    // where the reader stopped
    bool endsEarly = false;         // the text stopped inside an element (a file cut short)
    // The reason with where it was found: "the file ends early at line 4", or the reason and
    // "at line L, column C".
    QString where() const;
};

// Files nest three levels deep; anything much deeper is refused rather than followed.
constexpr int MaxXmlDepth = 64;

// What the reader keeps of an element it meets.
enum class XmlKeep {
    Skip,      // nothing: the element and all inside it are read past (still checked to be well-formed)
    Value,     // the element with its text content; the elements inside it are not kept
    Utf8Value, // the same, its text content kept as UTF-8 (half the memory of most long texts)
    Tree,      // the element with the children the filter keeps; its own text is not kept
};
// Decides for each element as its start tag is read. parent is the kept element it would become a
// child of (nullptr for the root), whose children so far are the ones kept before it; depth is 0 for
// the root. Each piece of text is thus copied once, into the one value that holds it, and whatever
// a file's reader does not look at costs no memory.
using XmlFilter = std::function<XmlKeep(const XmlElement* parent, int depth, QStringView name)>;
// Without a filter the root is kept with every child as a value.
XmlKeep KeepRootAndValues(const XmlElement* parent, int depth, QStringView name);

XmlReadResult ReadXml(QIODevice& device, const XmlFilter& filter = KeepRootAndValues);
XmlReadResult ReadXml(const QByteArray& bytes, const XmlFilter& filter = KeepRootAndValues);

} // namespace zolt
