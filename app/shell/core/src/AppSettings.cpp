/*
 * Reads the program's XML settings by item name: the loaders turn an unreadable file into a
 * numbered error before an object is made, so the two getters work on a document that did load.
 */
#include "shell/core/AppSettings.h"

#include "utilities/NumberedError.h"

#include "platform/ProgramFolder.h"

namespace shell {

AppSettings AppSettings::fromProgramFolder()
{
    return load(platform::programFile(QStringLiteral("app.xml")));
}

AppSettings AppSettings::load(const QString& path)
{
    platform::AppXml xml = platform::AppXml::load(path);
    // Checked before the move below, so that a failed load surfaces here with the path and not
    // later as an item that seems absent.
    if (!xml.isLoaded())
        throw NumberedError(40101, QStringLiteral("DOVRegressionTool_AppSettings_Class_Initialize"),
                            QStringLiteral("The program settings file %1 is missing or cannot be read.").arg(path));
    return AppSettings(std::move(xml));
}

QStringList AppSettings::GetItems(const QString& pName) const
{
    return xml_.items(pName);
}

QString AppSettings::GetSingleItem(const QString& pName) const
{
    const QStringList items = xml_.items(pName);
    // first() needs a non-empty list, so a name without items raises 91; with several items the
    // later ones are ignored.
    if (items.isEmpty())
        throw NumberedError(91, QStringLiteral("DOVRegressionTool_AppSettings_GetSingleItem"),
                            QStringLiteral("Object variable or With block variable not set"));
    return items.first();
}

}  // namespace shell
