#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace dataview {

// The values on the rows of a scoring source against the model's inputs. The rows that hold another
// number, or an empty value, still give their error lines; this says once, after the run, what the
// rows held and what to change, and names the header's columns as the rows hold them.
class ScoringValueCount {
public:
    explicit ScoringValueCount(std::int32_t pInputs) : inputs_(pInputs) {}

    // Each sample read, in order, with the values it holds; an empty line or a line of blanks is no
    // sample and is not noted.
    void Note(const QStringList& pValues);
    // What the form's message line says: "" when every row held the model's inputs, each a value.
    QString Message() const;
    // Whether every sample held one and the same other number of values than the model's inputs.
    bool EverySampleOfAnotherCount() const { return wrongRows_ > 0 && wrongRows_ == rows_ && wrongAlike_; }

private:
    // What to change, for rows of that many values.
    QString Advice(qsizetype pValues) const;
    QString CountMessage() const;
    QString EmptyValueMessage() const;

    std::int32_t inputs_;
    qint64 rows_ = 0;
    qint64 wrongRows_ = 0;
    qint64 firstWrongRow_ = 0;  // counted from 1, as the form's "Sample No:"
    qsizetype firstWrongValues_ = 0;
    bool wrongAlike_ = true;  // every wrong row held firstWrongValues_
    // Rows of the inputs' number with an empty value, the first of them and its first empty column,
    // counted from 1.
    qint64 emptyRows_ = 0;
    qint64 firstEmptyRow_ = 0;
    qsizetype firstEmptyColumn_ = 0;
};

// The names over the values of the scored rows, which hold the model's pInputs values: the
// source's first pInputs names, then empty names for those it lacks.
QStringList ScoredColumnNames(QStringList pNames, std::int32_t pInputs);

}  // namespace dataview
