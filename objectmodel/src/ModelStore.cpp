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

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

using namespace objectmodel;

namespace {

// WriteConstantRows must bind its values in this column order: model, index, gene, character,
// value. Index comes before gene here, although RndConstant is filled with the gene first.
const QString kInsertConstants =
    QStringLiteral("INSERT INTO ModelRndConsts (\"ModelId\", \"index\", \"gene\", \"character\", \"value\") VALUES ");
const QString kConstantRow = QStringLiteral("(?, ?, ?, ?, ?)");
// Rows per statement: the database binds at most 999 values to one statement.
constexpr size_t kRowsPerInsert = 199;

int32_t wholeColumn(const platform::Recordset& rows, int row, const QString& column)
{
    return requireWholeNumber(rows.value(row, column), column);
}

// A stored real; the database keeps a NaN as NULL and infinities as they are.
double realColumn(const platform::Recordset& rows, int row, const QString& column)
{
    // NULL turns into NaN, so a model whose fitness is not a number survives saving and loading. A
    // column that already holds a double is returned directly; other types go through numberOf,
    // and a value it cannot read raises a type mismatch.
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

// A value of the item list: decimal digits with an optional minus sign, nothing else.
int32_t wholeText(const char* text)
{
    const char* end = text + std::strlen(text);
    int32_t value = 0;
    // from_chars accepts no leading blank and no plus sign, and reports a number too large for 32
    // bits as an error. Comparing stop with end rejects trailing text: "12a" stops at the a and
    // raises, and so does an empty string.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || text == end)
        raiseTypeMismatch(QStringLiteral("item list"));
    return value;
}

// A count of a stored row that must lie in [low, high]; anything else makes the run invalid.
int32_t inRange(int32_t value, int64_t low, int64_t high, const char* what)
{
    // The bounds are 64-bit so that callers can compute them, such as a count minus one or an
    // index below the first constant, without overflow. If low is above high, no value passes.
    if (value < low || value > high)
        raiseInvalidRun(
            QStringLiteral("The %1 %2 of a stored model is out of range.").arg(QLatin1String(what)).arg(value));
    return value;
}

// The text of a stored constant: "c" and its number, as this program writes it.
QString constantText(const QString& text)
{
    // One to nine digits are accepted: c0 and c999999999 pass, while a bare c or a c with ten
    // digits makes the run invalid.
    static const QRegularExpression form(QStringLiteral("^c[0-9]{1,9}$"));
    if (!form.match(text).hasMatch())
        raiseInvalidRun(QStringLiteral("The text of a stored random constant is not c and a number."));
    return text;
}

}  // namespace

// Writes the items in their stored order as sibling elements without a common root. readItemList
// reads the four attributes by place and ignores their names, so their order here (position,
// symbol type, gene, region) is part of the format.
QString Model::ItemListText() const
{
    QString text;
    text.reserve(static_cast<qsizetype>(items_.size()) * 48);
    for (const ModelItem& item : items_) {
        text += QLatin1String("<itm i=\"");
        text += QString::number(item.Position);
        text += QLatin1String("\" t=\"");
        text += QString::number(item.SymbolType);
        text += QLatin1String("\" g=\"");
        text += QString::number(item.Gene);
        text += QLatin1String("\" l=\"");
        text += QString::number(item.Region);
        text += QLatin1String("\">");
        text += QString::number(item.Code);
        text += QLatin1String("</itm>");
    }
    return text;
}

QString Model::TestedText() const
{
    // Packs both flags into one digit: training counts 1 and testing 2, so a model tested on both
    // gives "3". LoadFromRow takes the digit apart again with the same bit values.
    return QString::number((testedTraining_ ? 1 : 0) + (testedTesting_ ? 2 : 0));
}

void Model::readItemList(const QString& pText)
{
    // The stored text is a row of siblings, so it is wrapped in one root element to make a
    // well-formed document.
    const QByteArray xml = (QStringLiteral("<Model>") + pText + QStringLiteral("</Model>")).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        raiseItemListError(QStringLiteral("The item list is not well-formed."));
    size_t ordinal = 0;
    for (pugi::xml_node node : doc.child("Model").children("itm")) {
        // items_ is overwritten in place and not resized here, so it must already have the model's
        // length; Models::Load therefore calls Init first. One item too many raises an error
        // instead of writing past the end.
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
        const int64_t last = static_cast<int64_t>(items_.size()) - 1;
        inRange(fields[0], 0, last, "position");
        inRange(fields[1], 0, 3, "symbol type");
        inRange(fields[2], 0, static_cast<int64_t>(Genes()) - 1, "gene");
        inRange(fields[3], 0, 2, "region");
        // The slot comes from the order in the text, not from the position attribute, which is
        // only range-checked and stored. Surplus attributes are ignored.
        items_[ordinal++] = ModelItem{fields[0], fields[1], fields[2], fields[3], wholeText(node.child_value())};
    }
}

void Model::LoadFromRow(const platform::Recordset& pRows, int pRow, const QString& pItems,
                        const platform::Recordset& pConstants, ItemsCipher& pCipher, const QString& pPasswordConstant)
{
    id_ = wholeColumn(pRows, pRow, QStringLiteral("index"));
    selected_ = platform::toText(pRows.value(pRow, QStringLiteral("selected"))) == QLatin1String("1");
    const QString tested = platform::toText(pRows.value(pRow, QStringLiteral("tested")));
    // Only a single character from 0 to 3 counts; other text means untested and raises nothing.
    // "2", for example, clears the training flag and sets the testing flag.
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
    SetRandomConstantsPerGene(inRange(wholeColumn(pRows, pRow, QStringLiteral("rndconstpergene")), 0,
                                      std::numeric_limits<int32_t>::max(), "constants per gene"));

    // The password depends on the generation number, so SetGenerations has to run before the item
    // list can be decrypted.
    readItemList(pCipher.decrypt(pItems, modelItemsPassword(generations_, pPasswordConstant)));

    // Constant indices run downwards from FirstConstant. With 5 constants per gene the lowest
    // allowed is FirstConstant - 4; with 0 the lower bound lies above the upper one, so a constant
    // row is refused.
    const int64_t lastGene = static_cast<int64_t>(Genes()) - 1;
    const int64_t lowestIndex =
        static_cast<int64_t>(SymbolCode::FirstConstant) - (static_cast<int64_t>(RandomConstantsPerGene()) - 1);
    for (int row = 0; row < pConstants.rowCount(); ++row) {
        if (static_cast<size_t>(row) >= constants_.size())
            raiseSubscriptOutOfRange();
        constants_[static_cast<size_t>(row)] =
            RndConstant{inRange(wholeColumn(pConstants, row, QStringLiteral("gene")), 0, lastGene, "gene"),
                        inRange(wholeColumn(pConstants, row, QStringLiteral("index")), lowestIndex,
                                SymbolCode::FirstConstant, "constant index"),
                        realColumn(pConstants, row, QStringLiteral("value")),
                        constantText(platform::toText(pConstants.value(row, QStringLiteral("character"))))};
    }
    // A model with its constants ready (three or more) is stored with a row for each.
    const int64_t stored = static_cast<int64_t>(Genes()) * static_cast<int64_t>(RandomConstantsPerGene());
    // Rows are counted against genes times constants per gene: 3 genes with 5 constants need 15
    // rows, and 14 make the run invalid. A product below three, such as 2 genes with 1 constant,
    // is not checked.
    if (!constants_.empty() && stored >= 3 && pConstants.rowCount() < stored)
        raiseInvalidRun(QStringLiteral("A stored model lacks rows of its random constants."));
}

void Model::WriteConstantRows(int64_t pModelId, platform::Database& pDb) const
{
    if (constants_.empty())
        raiseSubscriptOutOfRange();
    // Each row binds 5 values, so a full batch uses 995 of the 999 allowed. 450 constants go out
    // as 199, 199 and 52 rows. Another bound column would require a smaller batch.
    for (size_t first = 0; first < constants_.size(); first += kRowsPerInsert) {
        const size_t last = std::min(first + kRowsPerInsert, constants_.size());
        QStringList rows;
        QVariantList values;
        for (size_t k = first; k < last; ++k) {
            const RndConstant& constant = constants_[k];
            rows << kConstantRow;
            values << QVariant::fromValue<qint64>(pModelId) << constant.Index << constant.Gene << constant.Char
                   << constant.Value;
        }
        pDb.execute(kInsertConstants + rows.join(QStringLiteral(", ")), values);
    }
}

// Takes over the constants and names them afresh within each gene: genes 0, 0, 1, 1 give c0, c1,
// c0, c1. The list must be grouped by gene, ascending from 0 without a gap, because the gene
// counter moves by one at a change instead of jumping to the gene found.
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
