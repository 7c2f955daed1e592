#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class Templates;

// The run templates of the program folder, made from text sources: "templates.txt" lists them,
// one a line: the file name, TAB, the function list, TAB, the settings that differ from
// "parameters.xml" (key=value, blank-separated) and, for a complexity template, TAB and its
// description. A function list holds a built-in function's symbol and weight per line ("+ 4");
// lines starting with "#" are notes.
namespace runsources {

struct RunTemplateSource {
    QString fileName;
    QString functions;
    QList<QPair<QString, QString>> settings;
    // Complexity templates only: the text of their TemplateInfo row.
    QString description;
};

// The templates that "templates.txt" of the folder lists. Raises 53 when it is missing and 13
// for a line without a file name and a function list, or a setting without "=".
std::vector<RunTemplateSource> readRunTemplateList(const QString& pSourcesFolder);

// The function-set XML (as createRunFile takes it) of the built-in functions of a function list,
// described as the template "FFnatives" of the templates document describes them; each is
// selected, native and not editable. Raises 26500 for a symbol that no built-in function has and
// 13 for a weight that is not a whole number.
QString nativeFunctionsXml(const QString& pFunctionList, const Templates& pTemplates);

// Makes the run template at pPath (which must not exist yet) from the sources folder: its
// parameters with the template's settings (a setting that parameters.xml lacks raises 12002),
// its function set and, for a complexity template, the TemplateInfo row. Raises what the object
// model raises.
void createRunTemplate(const QString& pPath, const QString& pSourcesFolder, const RunTemplateSource& pSource,
                       const Templates& pTemplates);

}  // namespace runsources
