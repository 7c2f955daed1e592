#pragma once

#include "objectmodel/RunEnums.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Brevant {

// One category run template: a run without data, named after its category code ("FF", "CL",
// "TS") and the range of terminal counts it serves: "FF_1_1000.tpl".
struct TemplateRecord {
    QString Path;
    QString Name;
    int32_t MinTerminals = 0;
    int32_t MaxTerminals = 0;
    int32_t Category = 0;
};

// The category run templates of the templates folder and the choice of the one a new run is
// copied from. The list is read when the object is made, sorted by name.
class TemplateFile {
public:
    // The most category run templates the folder may hold.
    static constexpr int MaxTemplates = 101;

    // Lists pTemplatesFolder ("templates" of the program folder). Raises 53 when it holds no
    // category run template (a name with "_" ending in ".tpl"), 9 when it holds more than
    // MaxTemplates, and 13 for a name whose second or third "_" field is not a whole number.
    TemplateFile();
    explicit TemplateFile(const QString& pTemplatesFolder);

    // The path of the first template in list order of the category whose range holds
    // pTerminals (both ends included); "" when none fits.
    QString GetTemplatePath(int32_t pTerminals, ProblemCategoryEnum pCategory) const;

    const std::vector<TemplateRecord>& Records() const { return records_; }

private:
    std::vector<TemplateRecord> records_;
};

// The templates folder of the program folder.
QString TemplatesFolder();

}  // namespace Brevant
