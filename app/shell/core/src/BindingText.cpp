/*
 * Turns stored text into XML documents, plain text, integers and booleans, and writes documents
 * back as compact markup. Parsing and writing both name UTF-8, so the two directions agree on the
 * encoding.
 */
#include "BindingText.h"

#include "utilities/XMLShared.h"

#include <sstream>

namespace shell::binding {

bool parseXml(pugi::xml_document& doc, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // parse_default drops text nodes made of blanks alone and turns \r\n into \n.
    return static_cast<bool>(
        doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default, pugi::encoding_utf8));
}

QString documentXml(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

QString ownText(pugi::xml_node node)
{
    QString text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element)
            break;
        text += XMLShared().GetText(child);
    }
    return text;
}

std::optional<int> wholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> readBoolean(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // Numbers come last: "-1" gives true and "0" false, while "yes" or an empty text gives
    // nullopt, which callers can tell from false.
    const std::optional<int> number = wholeNumber(trimmed);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

}  // namespace shell::binding
