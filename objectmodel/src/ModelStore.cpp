// What a model contributes to storing the history: its item list text, its tested flags, the
// filling from a row of table Models and the rows of table ModelRndConsts.
#include "objectmodel/Model.h"

#include "platform/Database.h"
#include "runreaders/RunValue.h"

#include "ItemsCipher.h"
#include "ItemsPassword.h"
#include "Parameters.h"
#include "Raise.h"

#include <pugixml.hpp>

#include <limits>

using namespace objectmodel;

namespace {

const QString kInsertConstant = QStringLiteral(
    "INSERT INTO ModelRndConsts (\"ModelId\", \"index\", \"gene\", \"character\", \"value\") VALUES (?, ?, ?, ?, ?)");

int32_t wholeColumn(const platform::Recordset& rows, int row, const QString& column)
{
    return requireWholeNumber(rows.value(row, column), column);
}

// A stored real; the database keeps a NaN as NULL and infinities as they are.
double realColumn(const platform::Recordset& rows, int row, const QString& column)
{
    const QVariant& value = rows.value(row, column);
    if (value.isNull())
        return std::numeric_limits<double>::quiet_NaN();
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    const std::optional<double> number = numberOf(value);
    if (!number)
        raiseTypeMismatch(column);
    return *number;
}

int32_t wholeText(const char* text)
{
    return requireWholeNumber(QString::fromUtf8(text), QStringLiteral("item list"));
}

}  // namespace

QString Model::ItemListText() const
{
    QString text;
    text.reserve(static_cast<qsizetype>(items_.size()) * 40);
    for (const ModelItem& item : items_)
        text += QStringLiteral("<itm i=\"%1\" t=\"%2\" g=\"%3\" l=\"%4\">%5</itm>")
                    .arg(item.Position)
                    .arg(item.SymbolType)
                    .arg(item.Gene)
                    .arg(item.Region)
                    .arg(item.Code);
    return text;
}

QString Model::TestedText() const
{
    return QString::number((testedTraining_ ? 1 : 0) + (testedTesting_ ? 2 : 0));
}

void Model::readItemList(const QString& pText)
{
    const QByteArray xml = (QStringLiteral("<Model>") + pText + QStringLiteral("</Model>")).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        raiseItemListError(QStringLiteral("The item list is not well-formed."));
    size_t ordinal = 0;
    for (pugi::xml_node node : doc.child("Model").children("itm")) {
        if (ordinal >= items_.size())
            raiseSubscriptOutOfRange();
        int32_t fields[4];
        pugi::xml_attribute attribute = node.first_attribute();
        for (int32_t& field : fields) {
            if (!attribute)
                raiseItemListError(QStringLiteral("An item of the item list lacks an attribute."));
            field = wholeText(attribute.value());
            attribute = attribute.next_attribute();
        }
        items_[ordinal++] = ModelItem{fields[0], fields[1], fields[2], fields[3], wholeText(node.child_value())};
    }
}

void Model::LoadFromRow(const platform::Recordset& pRows, int pRow, const QString& pItems,
                        const platform::Recordset& pConstants, ItemsCipher& pCipher, const QString& pPasswordConstant)
{
    id_ = wholeColumn(pRows, pRow, QStringLiteral("index"));
    selected_ = platform::toText(pRows.value(pRow, QStringLiteral("selected"))) == QLatin1String("1");
    const QString tested = platform::toText(pRows.value(pRow, QStringLiteral("tested")));
    const int32_t flags = tested.size() == 1 && tested >= QLatin1String("0") && tested <= QLatin1String("3")
                              ? tested.front().digitValue()
                              : 0;
    testedTraining_ = (flags & 1) != 0;
    testedTesting_ = (flags & 2) != 0;

    SetGenerations(wholeColumn(pRows, pRow, QStringLiteral("generation")));
    SetTrainingFitness(realColumn(pRows, pRow, QStringLiteral("trainfitness")));
    SetTestingFitness(realColumn(pRows, pRow, QStringLiteral("testfitness")));
    SetTrainingRSquare(realColumn(pRows, pRow, QStringLiteral("trainrsquare")));
    SetTestingRSquare(realColumn(pRows, pRow, QStringLiteral("testrsquare")));
    SetTrainingFitnessMax(realColumn(pRows, pRow, QStringLiteral("trainmaxfitness")));
    SetTestingFitnessMax(realColumn(pRows, pRow, QStringLiteral("testmaxfitness")));
    SetRandomConstantsPerGene(wholeColumn(pRows, pRow, QStringLiteral("rndconstpergene")));

    readItemList(pCipher.decrypt(pItems, modelItemsPassword(generations_, pPasswordConstant)));

    for (int row = 0; row < pConstants.rowCount(); ++row) {
        if (static_cast<size_t>(row) >= constants_.size())
            raiseSubscriptOutOfRange();
        constants_[static_cast<size_t>(row)] =
            RndConstant{wholeColumn(pConstants, row, QStringLiteral("gene")), wholeColumn(pConstants, row, QStringLiteral("index")),
                        realColumn(pConstants, row, QStringLiteral("value")),
                        platform::toText(pConstants.value(row, QStringLiteral("character")))};
    }
}

void Model::WriteConstantRows(int64_t pModelId, platform::Database& pDb) const
{
    if (constants_.empty())
        raiseSubscriptOutOfRange();
    for (const RndConstant& constant : constants_)
        pDb.execute(kInsertConstant, {QVariant::fromValue<qint64>(pModelId), constant.Index, constant.Gene, constant.Char,
                                      constant.Value});
}

void Model::TakeConstants(std::vector<RndConstant> pConstants)
{
    int32_t gene = 0;
    int32_t name = 0;
    for (RndConstant& constant : pConstants) {
        if (constant.Gene != gene) {
            ++gene;
            name = 0;
        }
        constant.Char = QStringLiteral("c%1").arg(name++);
    }
    constants_ = std::move(pConstants);
    markDirty();
}
