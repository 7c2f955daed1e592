/*
 * Loads an XML document of named templates and hands out their text or nodes. Init finds the file
 * through the settings store or in the program folder and must succeed before a lookup can find
 * anything. Both lookups go through FindTemplate, and text also gets its line ends and its tab and
 * space codes converted.
 */
#include "utilities/Templates.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

#include "platform/ProgramFolder.h"

#include <QFile>

namespace {

const QString kSource = QStringLiteral("Templates");

QString documentPath(const QString& applicationTitle)
{
    const auto store = openSettingsStore(applicationTitle);
    const QVariant path = store->value(QStringLiteral("files/templates"));
    // A stored path wins even if its file is missing; Init then fails rather than falling back.
    if (path.isValid())
        return path.toString();
    return platform::programFile(QStringLiteral("templates.xml"));
}

}  // namespace

Templates::Templates() : Templates(QStringLiteral("Quessly")) {}

Templates::Templates(QString applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

void Templates::Init()
{
    document_.reset();
    QFile file(documentPath(applicationTitle_));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A file that is missing, empty, malformed or without a root element ends in the same error
    // 19000, with the document left empty.
    if (bytes.isEmpty() || !document_.load_buffer(bytes.constData(), bytes.size()) || !document_.document_element()) {
        document_.reset();
        throw NumberedError(19000, kSource, QStringLiteral("Templates file not found."));
    }
}

QString Templates::GetTemplateXml(const QString& pTemplateName) const
{
    const pugi::xml_node node = FindTemplate(pTemplateName);
    if (!node)
        throw NumberedError(91, kSource, QStringLiteral("Template not found: ") + pTemplateName);
    // The tab and space codes hold no line end, so the order of the two steps does not matter.
    return DecodeTemplateText(xml_.GetNodeText(node));
}

pugi::xml_node Templates::GetTemplateNode(const QString& pTemplateName) const
{
    return FindTemplate(pTemplateName);
}

pugi::xml_node Templates::FindTemplate(const QString& pTemplateName) const
{
    const QByteArray name = pTemplateName.toUtf8();
    for (pugi::xml_node node : document_.document_element().children()) {
        const pugi::xml_attribute first = node.first_attribute();
        // The name is the first attribute by position, whatever that attribute is called, and the
        // first match wins.
        if (node.type() == pugi::node_element && first && name == first.value())
            return node;
    }
    return {};
}

QString Templates::DecodeTemplateText(QString text)
{
    return text.replace(QStringLiteral("{TAB}"), QStringLiteral("\t"))
        .replace(QStringLiteral("{SPACE}"), QStringLiteral(" "));
}
