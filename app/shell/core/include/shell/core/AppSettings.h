#pragma once

#include "platform/AppXml.h"

#include <QString>
#include <QStringList>

namespace shell {

// Names of the "app.xml" settings that the program reads.
namespace appxml {
// Run-parameter keys (namespace "#" element) that the run report lists, in document order.
inline constexpr char RunMain[] = "RunMain";
// Whole number: the most rows that a data or results chart shows at once.
inline constexpr char MaxDataChartItems[] = "MaxDataChartItems";
// Whole number: the most points that the time-series results chart shows at once.
inline constexpr char MaxTSChartItems[] = "MaxTSChartItems";
}  // namespace appxml

// The program-wide settings of "app.xml" in the program folder: root `appsettings`, `setting`
// elements named by their `name` attribute, each with one or more `item` values. Read once at
// start-up; the program never writes the file. Setting names are compared as plain text, never
// put into a query.
class AppSettings {
public:
    // Loads the program folder's "app.xml". Raises 40101 with the source
    // "DOVRegressionTool_AppSettings_Class_Initialize" when the file is missing or malformed.
    static AppSettings fromProgramFolder();
    // The same for the file at path.
    static AppSettings load(const QString& path);

    // The values of every item of the setting, in document order; empty when no setting has the name.
    QStringList GetItems(const QString& pName) const;
    // The value of the setting's first item. Raises 91 "Object variable or With block variable not
    // set" when no setting has the name.
    QString GetSingleItem(const QString& pName) const;

private:
    explicit AppSettings(platform::AppXml xml) : xml_(std::move(xml)) {}

    platform::AppXml xml_;
};

}  // namespace shell
