/*
 * Asks the user before a change that costs data, gives names and phrases for setting ids, and
 * checks a data set's cell count against a limit. SettingInvalidatesModels and SettingPhrase cover
 * the same ids (0, 1, 3, 4 and 16), so a setting that invalidates models also has a phrase for
 * ConfirmModelInvalidation. A change to one of them needs the same change in the other.
 */
#include "shell/core/Confirmations.h"

#include "shell/core/Prompter.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/ShellContext.h"

#include <datasets/IDataSet3.h>
#include <objectmodel/Run.h>
#include <utilities/NumberedError.h>

namespace shell {

namespace {

constexpr std::int64_t MaxCellsOnScreen = 260000;

}  // namespace

bool ConfirmWarning(ShellContext& pContext, const QString& pMessage)
{
    const std::optional<double> warnings = pContext.settings().readNumber(settings::Warnings);
    // A missing setting counts as 1, so the question is asked by default. With another number
    // stored, the answer is yes without a prompt.
    if (warnings.value_or(1) != 1)
        return true;
    // Yes loses data: Return and Escape answer No.
    return MsgBox(pContext.prompter(), pMessage, MsgButtons::YesNo, MsgIcon::Question, {}, MsgAnswer::No) ==
           MsgAnswer::Yes;
}

bool ConfirmModelInvalidation(ShellContext& pContext, const QString& pPhrase)
{
    // The phrase lands in the middle of a sentence, so it needs its own article, as in "the Head
    // Size".
    return ConfirmWarning(pContext, QStringLiteral("If you change ") + pPhrase +
                                        QStringLiteral(" all the\r\nModels in the Run History will be "
                                                       "invalidated.\r\n\r\nAre you sure you want to proceed?"));
}

QString SettingName(std::int32_t pSettingId)
{
    // The id is the index into this table. The empty entries at 5 and 6 hold their places:
    // removing them would shift each later name, such as "Testing Predictions" at 16.
    static const char* const names[] = {
        "Genes",
        "Head",
        "Chromosomes",
        "Embedding Dimension",
        "Delay Time",
        "",
        "",
        "Selection Range",
        "Precision",
        "Rounding Threshold",
        "Training Samples",
        "Custom Fitness Function Max. Fitness",
        "Custom Fitness Function Timeout",
        "Automatic Complexity Increase Generations",
        "Automatic Complexity Increase Cycles",
        "Automatic Complexity Max. Complexity",
        "Testing Predictions",
    };
    if (pSettingId < 0 || pSettingId >= static_cast<std::int32_t>(std::size(names)))
        return {};
    return QString::fromLatin1(names[pSettingId]);
}

bool SettingInvalidatesModels(std::int32_t pSettingId)
{
    return pSettingId == 0 || pSettingId == 1 || pSettingId == 3 || pSettingId == 4 || pSettingId == 16;
}

QString SettingPhrase(std::int32_t pSettingId)
{
    switch (pSettingId) {
    case 0:
        return QStringLiteral("the Number of Genes");
    case 1:
        return QStringLiteral("the Head Size");
    case 3:
    case 4:
        return QStringLiteral("the ") + SettingName(pSettingId);
    case 16:
        return QStringLiteral("the number of ") + SettingName(pSettingId);
    default:
        return {};
    }
}

// The limit itself still passes: 1000 rows by 260 columns make 260000 cells and give true, 261
// columns give false.
bool IsDataSetSmallEnough(Run& pRun, std::int32_t pSetType)
{
    const std::shared_ptr<IDataSet3> set = pRun.GetDataSet(static_cast<DataSetEnum>(pSetType));
    if (!set)
        throw NumberedError(91, QString(), QStringLiteral("Object variable or With block variable not set"));
    // Counted in 64 bits: a set can report more cells than 32 bits hold.
    return static_cast<std::int64_t>(set->Rows()) * set->Columns() <= MaxCellsOnScreen;
}

}  // namespace shell
