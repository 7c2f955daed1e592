/*
 * Reads named settings, each a list of item texts, from an XML file into memory and looks them up
 * by name. The run-file password comes from the same file in the program folder, which is loaded
 * again on each request.
 */
#include "platform/AppXml.h"

#include "platform/ProgramFolder.h"

#include <pugixml.hpp>

namespace platform {

AppXml AppXml::load(const QString& path)
{
    AppXml app;
    pugi::xml_document doc;
    // A file that cannot be parsed gives an object without settings, not an exception.
    if (!doc.load_file(path.toLocal8Bit().constData()))
        return app;
    const pugi::xml_node root = doc.child("appsettings");
    if (!root)
        return app;
    app.loaded_ = true;
    for (pugi::xml_node setting : root.children("setting")) {
        QStringList values;
        for (pugi::xml_node item : setting.children("item"))
            values.append(QString::fromUtf8(item.text().get()));
        app.settings_.emplace_back(QString::fromUtf8(setting.attribute("name").value()), values);
    }
    return app;
}

AppXml AppXml::fromProgramFolder()
{
    return load(programFile(QStringLiteral("app.xml")));
}

QStringList AppXml::items(const QString& settingName) const
{
    // With duplicate names the first setting in the file wins.
    for (const auto& [name, values] : settings_)
        if (name == settingName)
            return values;
    return {};
}

QString AppXml::value(const QString& settingName, const QString& fallback) const
{
    const QStringList values = items(settingName);
    // The fallback covers a missing setting or one without items; an item with empty text still
    // counts and gives an empty string.
    return values.isEmpty() ? fallback : values.first();
}

QString runFilePassword()
{
    return AppXml::fromProgramFolder().value(QStringLiteral("RunFilePassword"));
}

}  // namespace platform
