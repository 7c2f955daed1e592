#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace dataview {

// The number of values on the rows of a scoring source against the model's inputs. The rows that
// hold another number still give their error lines; this says once, after the run, what the rows
// held and what to change, and names the header's columns as the rows hold them.
class ScoringValueCount {
public:
    explicit ScoringValueCount(std::int32_t pInputs) : inputs_(pInputs) {}

    // Each sample read, in order, with the number of values it holds; an empty line or a line of
    // blanks is no sample and is not noted.
    void Note(qsizetype pValues);
    // What the form's message line says: "" when every row held the model's inputs.
    QString Message() const;

private:
    // What to change, for rows of that many values.
    QString Advice(qsizetype pValues) const;

    std::int32_t inputs_;
    qint64 rows_ = 0;
    qint64 wrongRows_ = 0;
    qint64 firstWrongRow_ = 0;  // counted from 1, as the form's "Sample No:"
    qsizetype firstWrongValues_ = 0;
    bool wrongAlike_ = true;  // every wrong row held firstWrongValues_
};

// The names over the values of the scored rows, which hold the model's pInputs values: the
// source's first pInputs names, then empty names for those it lacks.
QStringList ScoredColumnNames(QStringList pNames, std::int32_t pInputs);

}  // namespace dataview
