/*
 * Gives the two exported translator classes their bodies. Parse and Parse2 hand their arguments on
 * unchanged to the shared parseWithTextGrammar and parseWithRunFile, adding the Flavor constant of
 * their class, which is all that sets the two classes apart here. A caller gets either class from
 * CreateTranslator and works through ITranslator.
 */
#include "translator/FFBasic.h"

#include "Flavor.h"
#include "Translation.h"

namespace Pelgrane {

// Defined out of line so that the vtable and type information of the interface are emitted in this
// library, not in each user of the header.
ITranslator::~ITranslator() = default;

void FFBasic::Dummy(SettingsEnum) {}

QString FFBasic::Parse(const ParseSettings& Settings, std::span<const int32_t> Model, std::string_view FuncArity,
                       std::string_view PathGrammar, ParensEnum ParensType)
{
    return parseWithTextGrammar(FFBasicFlavor, Settings, Model, FuncArity, PathGrammar, ParensType);
}

QString FFBasic::Parse2(std::span<const int32_t> Model, std::string_view pRunPath, std::string_view pGrammarPath,
                        ParensEnum ParensType)
{
    return parseWithRunFile(FFBasicFlavor, Model, pRunPath, pGrammarPath, ParensType);
}

void FFBasicRand::Dummy(SettingsEnum) {}

QString FFBasicRand::Parse(const ParseSettings& Settings, std::span<const int32_t> Model, std::string_view FuncArity,
                           std::string_view PathGrammar, ParensEnum ParensType)
{
    return parseWithTextGrammar(FFBasicRandFlavor, Settings, Model, FuncArity, PathGrammar, ParensType);
}

QString FFBasicRand::Parse2(std::span<const int32_t> Model, std::string_view pRunPath, std::string_view pGrammarPath,
                            ParensEnum ParensType)
{
    return parseWithRunFile(FFBasicRandFlavor, Model, pRunPath, pGrammarPath, ParensType);
}

// Matching is exact and case-sensitive: "pelgrane.ffbasic" or "Pelgrane.FFBasic.2" yields nullptr,
// so test the result before calling it.
std::shared_ptr<ITranslator> CreateTranslator(const QString& progId)
{
    if (progId == QLatin1String(FFBasicProgId) || progId == QLatin1String(FFBasicIndependentProgId))
        return std::make_shared<FFBasic>();
    if (progId == QLatin1String(FFBasicRandProgId) || progId == QLatin1String(FFBasicRandIndependentProgId))
        return std::make_shared<FFBasicRand>();
    return nullptr;
}

}  // namespace Pelgrane
