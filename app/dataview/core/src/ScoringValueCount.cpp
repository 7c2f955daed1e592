#include "dataview/ScoringValueCount.h"

#include <algorithm>

namespace dataview {

namespace {

QString valuesText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("no values");
    return count == 1 ? QStringLiteral("1 value") : QStringLiteral("%1 values").arg(count);
}

}  // namespace

void ScoringValueCount::Note(qsizetype pValues)
{
    ++rows_;
    if (pValues == inputs_)
        return;
    if (wrongRows_++ == 0) {
        firstWrongRow_ = rows_;
        firstWrongValues_ = pValues;
    } else if (pValues != firstWrongValues_) {
        wrongAlike_ = false;
    }
}

QString ScoringValueCount::Advice(qsizetype pValues) const
{
    if (pValues == inputs_ + 1)
        return QStringLiteral("leave out the column it predicts, or the row names");
    if (pValues > inputs_)
        return QStringLiteral("leave out the columns it does not take, so that a line holds its inputs in the order "
                              "of its training data");
    return QStringLiteral("a line holds all of its inputs, in the order of its training data");
}

QString ScoringValueCount::Message() const
{
    if (wrongRows_ == 0)
        return {};
    const QString takes = QStringLiteral("the model takes %1").arg(inputs_);
    if (wrongRows_ == rows_ && wrongAlike_)
        return QStringLiteral("The file has %1 a line, %2: %3.")
            .arg(valuesText(firstWrongValues_), takes, Advice(firstWrongValues_));
    return QStringLiteral("Sample %1 has %2, %3: %4. %5 of %6 samples %7 another number of values.")
        .arg(QString::number(firstWrongRow_), valuesText(firstWrongValues_), takes, Advice(firstWrongValues_),
             QString::number(wrongRows_), QString::number(rows_),
             wrongRows_ == 1 ? QStringLiteral("has") : QStringLiteral("have"));
}

QStringList ScoredColumnNames(QStringList pNames, std::int32_t pInputs)
{
    const auto inputs = static_cast<qsizetype>(std::max(pInputs, 0));
    if (pNames.size() > inputs)
        pNames.resize(inputs);
    while (pNames.size() < inputs)
        pNames.append(QString());
    return pNames;
}

}  // namespace dataview
