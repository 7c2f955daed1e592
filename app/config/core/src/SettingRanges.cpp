#include "config/core/SettingRanges.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/DataSetEnums.h"
#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include <QStringList>
#include <QVariant>

#include <cmath>
#include <memory>
#include <string_view>

namespace config {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// A stored text that is no number is quoted up to this length.
constexpr qsizetype LongestQuotedText = 40;

bool IsRate(const SettingsField& pField)
{
    const std::string_view control(pField.control);
    return control == "txtGeneOps" || control == "txtNCGeneOps";
}

bool IsWholeNumber(const SettingsField& pField)
{
    return pField.typeCode == 2 || pField.typeCode == 3;
}

bool UsesConstants(const Run& pRun)
{
    const AlgorithmType algorithm = pRun.Algorithm();
    return algorithm == atBasicRand || algorithm == atBasicRandWithDefFunctions;
}

// The data set whose rows bound a sample count; none for other fields.
std::optional<DataSetEnum> SampleSetOf(const SettingsField& pField)
{
    if (std::string_view(pField.nameSpace) != "data")
        return std::nullopt;
    return std::string_view(pField.element) == "train_Samples" ? dsTrainingSet : dsTestingSet;
}

// Whether the engine reads the field's setting for this run. The embedding dimension and the
// delay time shape the data before a run, and the complexity increase is the run panel's own.
bool ReadByEngine(const SettingsField& pField, const Run& pRun)
{
    const std::string_view nameSpace(pField.nameSpace);
    const std::string_view element(pField.element);
    if (nameSpace == "set_gop" || nameSpace == "data")
        return true;
    if (nameSpace == "set_ncs")
        return UsesConstants(pRun);
    if (element == "tsTestSamples")
        return pRun.ProblemCategory() == TimeSeries;
    return element == "Genes" || element == "Head" || element == "Chromosomes";
}

// "&RNC Mutation:" as a name in a sentence: "RNC Mutation".
QString NameOf(const SettingsField& pField, const Run& pRun)
{
    if (SampleSetOf(pField) == dsTestingSet && pRun.ProblemCategory() == TimeSeries)
        return QStringLiteral("Records in Time Series");
    QString name = QString::fromLatin1(pField.caption).remove(QLatin1Char('&')).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

// The stored value as a number; none for a missing key, a null, an empty text or a text that
// reads as no number (the engine refuses each).
std::optional<double> StoredNumber(const QVariant& pValue)
{
    if (!pValue.isValid() || pValue.isNull())
        return std::nullopt;
    if (pValue.typeId() == QMetaType::QString && pValue.toString().trimmed().isEmpty())
        return std::nullopt;
    return shell::numberOf(pValue);
}

QString ShownValue(const QVariant& pValue, std::optional<double> pNumber)
{
    if (pNumber)
        return LocaleNumber().write(*pNumber);
    if (!pValue.isValid() || pValue.isNull())
        return {};
    const QString text = pValue.toString().trimmed();
    return text.size() > LongestQuotedText ? text.left(LongestQuotedText) + QStringLiteral("...") : text;
}

}  // namespace

std::optional<SettingRange> FieldRange(const SettingsField& pField)
{
    if (pField.spinner != nullptr)
        return SettingRange{static_cast<double>(pField.spinnerMin), static_cast<double>(pField.spinnerMax - 1)};
    if (IsRate(pField))
        return SettingRange{0, 1};
    return std::nullopt;
}

std::vector<SettingOutOfRange> SettingsOutOfRange(Run& pRun)
{
    std::vector<SettingOutOfRange> outside;
    for (const SettingsField& field : SettingsFields()) {
        if (!ReadByEngine(field, pRun))
            continue;
        std::optional<SettingRange> range = FieldRange(field);
        QString rangeOf;
        if (const std::optional<DataSetEnum> set = SampleSetOf(field)) {
            const std::shared_ptr<IDataSet3> data = pRun.GetDataSet(*set);
            // A run without the set, or with an empty one, is refused by the checks that follow.
            if (!data || data->Rows() < 1)
                continue;
            range = SettingRange{1, static_cast<double>(data->Rows())};
            rangeOf = *set == dsTrainingSet ? QStringLiteral("the rows of the training set")
                                            : QStringLiteral("the rows of the testing set");
        }
        if (!range)
            continue;
        const QVariant stored = shell::GetParameter(FieldKey(field), pRun);
        const std::optional<double> number = StoredNumber(stored);
        if (number) {
            const double read = IsWholeNumber(field) ? std::nearbyint(*number) : *number;
            if (read >= range->Min && read <= range->Max)
                continue;
        }
        outside.push_back({NameOf(field, pRun), ShownValue(stored, number), *range, rangeOf});
    }
    return outside;
}

QString OutOfRangeSentence(const SettingOutOfRange& pSetting)
{
    const LocaleNumber numbers;
    const QString value = pSetting.Value.isEmpty() ? QStringLiteral("not set") : pSetting.Value;
    QString sentence =
        QStringLiteral("%1 is %2; it must be between %3 and %4")
            .arg(pSetting.Name, value, numbers.write(pSetting.Range.Min), numbers.write(pSetting.Range.Max));
    if (!pSetting.RangeOf.isEmpty())
        sentence += QStringLiteral(" (%1)").arg(pSetting.RangeOf);
    return sentence + QLatin1Char('.');
}

QString OutOfRangeMessage(const std::vector<SettingOutOfRange>& pSettings)
{
    if (pSettings.empty())
        return {};
    QStringList lines;
    for (const SettingOutOfRange& setting : pSettings)
        lines << OutOfRangeSentence(setting);
    const QString where = pSettings.size() == 1 ? QStringLiteral("Please change it on the Settings panel.")
                                                : QStringLiteral("Please change them on the Settings panel.");
    return QStringLiteral("Wrong settings.") + CrLf + CrLf + lines.join(CrLf) + CrLf + CrLf + where;
}

}  // namespace config
