/*
 * Tallies the samples of a scoring run and turns the tally into one message for the form. Note
 * sorts each sample into one of three cases: right, right in number but with an empty value, or
 * wrong in number. It keeps details of the first sample of each faulty kind, from which Message
 * later builds up to two sentences of advice. ScoredColumnNames stands apart and fits a list of
 * names to the model's inputs.
 */
#include "dataview/ScoringValueCount.h"

#include <QStringList>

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

void ScoringValueCount::Note(const QStringList& pValues)
{
    // Counted before the checks, so that the row numbers kept below start from 1.
    ++rows_;
    const qsizetype values = pValues.size();
    if (values == inputs_) {
        const auto empty = std::find_if(pValues.begin(), pValues.end(), [](const QString& v) { return v.isEmpty(); });
        // The count rises only when an empty value was found, and the old count of 0 marks the
        // first such row. If sample 4 holds "1", "", "2" for three inputs, row 4 and column 2 are
        // kept.
        if (empty != pValues.end() && emptyRows_++ == 0) {
            firstEmptyRow_ = rows_;
            firstEmptyColumn_ = empty - pValues.begin() + 1;
        }
        return;
    }
    // The first wrong row sets the number of values that later wrong rows are compared with; one
    // that differs rules out the message for the whole file.
    if (wrongRows_++ == 0) {
        firstWrongRow_ = rows_;
        firstWrongValues_ = values;
    } else if (values != firstWrongValues_) {
        wrongAlike_ = false;
    }
}

QString ScoringValueCount::Advice(qsizetype pValues) const
{
    // One value too many has its own advice, so it is tested before the general surplus. For four
    // inputs, 5 values end here, 7 in the next case and 3 in the last.
    if (pValues == inputs_ + 1)
        return QStringLiteral("leave out the column it predicts, or the row names");
    if (pValues > inputs_)
        return QStringLiteral("leave out the columns it does not take, so that a line holds its inputs in the order "
                              "of its training data");
    return QStringLiteral("a line holds all of its inputs, in the order of its training data");
}

QString ScoringValueCount::Message() const
{
    QStringList told;
    for (const QString& message : {CountMessage(), EmptyValueMessage()})
        if (!message.isEmpty())
            told << message;
    return told.join(u' ');
}

QString ScoringValueCount::EmptyValueMessage() const
{
    if (emptyRows_ == 0)
        return {};
    return QStringLiteral("Sample %1 has an empty value in column %2, where the model takes a number: leave out the "
                          "samples with a missing value (R: na.omit(data); pandas: data.dropna()), or fill the values "
                          "in. %3 of %4 samples %5 an empty value.")
        .arg(QString::number(firstEmptyRow_), QString::number(firstEmptyColumn_), QString::number(emptyRows_),
             QString::number(rows_), emptyRows_ == 1 ? QStringLiteral("has") : QStringLiteral("have"));
}

QString ScoringValueCount::CountMessage() const
{
    if (wrongRows_ == 0)
        return {};
    const QString takes = QStringLiteral("the model takes %1").arg(inputs_);
    // Ten samples of 5 values for four inputs get this sentence; if one of them held 4 values, the
    // sentence below would report 9 of 10 samples.
    if (EverySampleOfAnotherCount())
        return QStringLiteral("The file has %1 a line, %2: %3.")
            .arg(valuesText(firstWrongValues_), takes, Advice(firstWrongValues_));
    return QStringLiteral("Sample %1 has %2, %3: %4. %5 of %6 samples %7 another number of values.")
        .arg(QString::number(firstWrongRow_), valuesText(firstWrongValues_), takes, Advice(firstWrongValues_),
             QString::number(wrongRows_), QString::number(rows_),
             wrongRows_ == 1 ? QStringLiteral("has") : QStringLiteral("have"));
}

QStringList ScoredColumnNames(QStringList pNames, std::int32_t pInputs)
{
    // A negative number of inputs counts as 0 and gives an empty list.
    const auto inputs = static_cast<qsizetype>(std::max(pInputs, 0));
    if (pNames.size() > inputs)
        pNames.resize(inputs);
    while (pNames.size() < inputs)
        pNames.append(QString());
    return pNames;
}

}  // namespace dataview
