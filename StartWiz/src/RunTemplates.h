#pragma once

#include <QString>

#include <array>

// The complexity templates of a category: "<category>RunTemplate<n>.tpl", n from 1 to 9, each a
// run file whose table TemplateInfo holds the description the wizard shows for it.
namespace Brevant {

inline constexpr int MaxComplexity = 9;

// What the "Problem Complexity" slider offers for one category. Names and descriptions are
// indexed by the template number (1 to 9; entry 0 stays empty).
struct ComplexityTemplates {
    std::array<QString, MaxComplexity + 1> names;
    std::array<QString, MaxComplexity + 1> descriptions;
    int minimum = 1;
    int maximum = 2;
    bool enabled = false;
};

// The number of a complexity template's name: the text between its 13th character and its first
// "." ("0RunTemplate4.tpl" gives 4). Raises 13 when it is not a whole number, 9 when it is below 1.
int GetComplexityIndex(const QString& pFileName);

// The first description of the template's TemplateInfo table; "" when the table has no row.
// Raises when the file or the table cannot be read.
QString ReadTemplateDescription(const QString& pTemplatesFolder, const QString& pFileName);

// The complexity templates of category pCategory (its number as text) in pTemplatesFolder. The
// first nine names in name order are taken until one is numbered above 9; the slider's maximum
// becomes the number of names taken (at least 2); descriptions are read from template 1 up to the
// first gap; the slider is enabled when template 1 exists. Raises what the two helpers raise.
ComplexityTemplates LoadComplexityTemplates(const QString& pTemplatesFolder, const QString& pCategory);

}  // namespace Brevant
